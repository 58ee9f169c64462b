#include "framework/pict/pict_pixmap.h"

#include <algorithm>

#include "framework/pict/packbits.h"
#include "framework/picture.h"

namespace orvessa::framework::pict {

namespace {

constexpr uint16_t kPixMapFlag = 0x8000;
constexpr int kRowBytesMask = 0x7fff;
constexpr uint16_t kDeviceColourTable = 0x8000;
// Rows shorter than this are stored unpacked whatever the pack type says.
constexpr int kShortestPackedRow = 8;
// Above this many bytes a row's packed length takes a word instead of a byte.
constexpr int kLongestRowWithByteCount = 250;

enum PackType { kDefault = 0, kUnpacked = 1, kWithoutPadByte = 2, kByWords = 3, kByComponent = 4 };

bool IsIndexedSize(int size) {
  return size == 1 || size == 2 || size == 4 || size == 8;
}

int64_t BytesPerInterleavedRow(const PixMapLayout& layout) {
  return (int64_t{layout.bounds.Width()} * layout.pixelSize + 7) / 8;
}

bool IsDecodable(const PixMapLayout& layout) {
  if (layout.bounds.IsEmpty()) return false;
  if (!IsIndexedSize(layout.pixelSize) && layout.pixelSize != 16 && layout.pixelSize != 32) {
    return false;
  }
  if (layout.pixelSize == 32 && (layout.cmpCount < 3 || layout.cmpCount > 4)) return false;
  if (layout.packType == kWithoutPadByte) return layout.pixelSize == 32;
  if (layout.packType == kByComponent && layout.rowBytes >= kShortestPackedRow) {
    return layout.pixelSize == 32;
  }
  return BytesPerInterleavedRow(layout) <= layout.rowBytes;
}

}  // namespace

std::optional<PixMapLayout> ReadPixMapLayout(ByteReader& r) {
  PixMapLayout layout;
  layout.colours.fill(Rgb(0, 0, 0));
  const uint16_t rowBytes = r.U16BE();
  layout.isPixMap = (rowBytes & kPixMapFlag) != 0;
  layout.rowBytes = rowBytes & kRowBytesMask;
  layout.bounds = ReadRect(r);
  if (layout.isPixMap) {
    r.Skip(2);  // version
    layout.packType = r.U16BE();
    r.Skip(12);  // pack size, resolutions
    r.Skip(2);   // pixel type
    layout.pixelSize = r.U16BE();
    layout.cmpCount = r.U16BE();
    r.Skip(14);  // component size, plane bytes, colour table handle, reserved
    if (layout.packType == kDefault) {
      if (layout.pixelSize == 16) layout.packType = kByWords;
      if (layout.pixelSize == 32) layout.packType = kByComponent;
    }
  }
  if (!r.Ok() || !IsDecodable(layout)) return std::nullopt;
  return layout;
}

bool ReadColourTable(ByteReader& r, PixMapLayout& layout) {
  r.Skip(4);  // seed
  const uint16_t flags = r.U16BE();
  const int count = r.I16BE() + 1;
  for (int i = 0; i < count && r.Ok(); ++i) {
    const uint16_t value = r.U16BE();
    const uint8_t red = r.U16BE() >> 8;
    const uint8_t green = r.U16BE() >> 8;
    const uint8_t blue = r.U16BE() >> 8;
    const size_t index = (flags & kDeviceColourTable) ? size_t(i) : value;
    if (index < layout.colours.size()) layout.colours[index] = Rgb(red, green, blue);
  }
  return r.Ok();
}

PixelRows::PixelRows(const PixMapLayout& layout, bool packed) : layout_(layout) {
  const int width = layout.bounds.Width();
  packed_ = packed && layout.rowBytes >= kShortestPackedRow && layout.packType != kUnpacked &&
            layout.packType != kWithoutPadByte;
  planar_ = packed_ && layout.packType == kByComponent;
  if (planar_) {
    raw_.resize(size_t(width) * layout.cmpCount);
  } else if (layout.packType == kWithoutPadByte) {
    raw_.resize(size_t(width) * 3);
  } else {
    raw_.resize(layout.rowBytes);
  }
}

bool PixelRows::ReadRaw(ByteReader& r) {
  if (!packed_) {
    const auto bytes = r.Bytes(raw_.size());
    std::copy(bytes.begin(), bytes.end(), raw_.begin());
    return r.Ok();
  }
  const size_t length = layout_.rowBytes > kLongestRowWithByteCount ? r.U16BE() : r.U8();
  const auto packed = r.Bytes(length);
  if (!r.Ok()) return false;
  std::fill(raw_.begin(), raw_.end(), 0);
  UnpackBits(packed, raw_, layout_.pixelSize == 16 ? 2 : 1);
  return true;
}

bool PixelRows::Next(ByteReader& r, std::span<uint32_t> colours) {
  if (!ReadRaw(r)) return false;
  const uint8_t* raw = raw_.data();
  const size_t width = colours.size();
  if (!layout_.isPixMap) {
    for (size_t x = 0; x < width; ++x) {
      const bool set = (raw[x / 8] >> (7 - x % 8)) & 1;
      colours[x] = set ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
    }
  } else if (IsIndexedSize(layout_.pixelSize)) {
    const int bits = layout_.pixelSize;
    const int perByte = 8 / bits;
    const unsigned valueMask = (1u << bits) - 1;
    for (size_t x = 0; x < width; ++x) {
      const int shift = 8 - bits * (int(x % perByte) + 1);
      colours[x] = layout_.colours[(raw[x / perByte] >> shift) & valueMask];
    }
  } else if (layout_.pixelSize == 16) {
    for (size_t x = 0; x < width; ++x) {
      const unsigned pixel = (unsigned{raw[2 * x]} << 8) | raw[2 * x + 1];
      auto expand = [](unsigned five) { return static_cast<uint8_t>((five << 3) | (five >> 2)); };
      colours[x] = Rgb(expand((pixel >> 10) & 31), expand((pixel >> 5) & 31), expand(pixel & 31));
    }
  } else if (planar_) {
    const uint8_t* red = raw + (layout_.cmpCount - 3) * width;
    for (size_t x = 0; x < width; ++x) {
      colours[x] = Rgb(red[x], red[x + width], red[x + 2 * width]);
    }
  } else if (layout_.packType == kWithoutPadByte) {
    for (size_t x = 0; x < width; ++x) colours[x] = Rgb(raw[3 * x], raw[3 * x + 1], raw[3 * x + 2]);
  } else {
    for (size_t x = 0; x < width; ++x)
      colours[x] = Rgb(raw[4 * x + 1], raw[4 * x + 2], raw[4 * x + 3]);
  }
  return true;
}

}  // namespace orvessa::framework::pict

#include "framework/pict/pict_pixmap.h"

#include <algorithm>

#include "framework/pict/packbits.h"
#include "framework/pict/pict_format.h"
#include "framework/pict/pict_opcodes.h"
#include "framework/picture.h"

namespace orvessa::framework::pict {

namespace {

constexpr uint16_t kDeviceColourTable = 0x8000;

thread_local uint64_t rowBytesTaken = 0;

bool IsIndexedSize(int size) {
  return size == 1 || size == 2 || size == 4 || size == 8;
}

bool IsDecodable(const PixMapLayout& layout) {
  if (layout.bounds.IsEmpty()) return false;
  if (!IsIndexedSize(layout.pixelSize) && layout.pixelSize != 16 && layout.pixelSize != 32) {
    return false;
  }
  if (layout.pixelSize == 32 && (layout.cmpCount < 3 || layout.cmpCount > 4)) return false;
  if (layout.packType > kByComponent) return false;
  if ((layout.packType == kWithoutPadByte || layout.packType == kByComponent) &&
      layout.pixelSize != 32) {
    return false;
  }
  // However a row is stored, rowBytes says how long it is in memory, which holds every pixel.
  const int64_t pixelBytes = (int64_t{layout.bounds.Width()} * layout.pixelSize + 7) / 8;
  return pixelBytes <= layout.rowBytes;
}

// A 16-bit palette component to 8 bits, rounded.
uint8_t EightBits(uint16_t value) {
  return static_cast<uint8_t>((uint32_t{value} * 255 + 32767) / 65535);
}

// The documented storage first: rows under 8 bytes as they lie in memory, longer ones packed
// after a byte length up to 250 bytes and a word length beyond. Some writers pack short rows too
// or switch lengths elsewhere, so the other storage follows, tried only where the documented one
// cannot be right.
std::span<const RowStorage> PossibleStorage(const PixMapLayout& layout, bool packed) {
  static constexpr RowStorage kAsInMemory[] = {RowStorage::kUnpacked};
  static constexpr RowStorage kShortRow[] = {RowStorage::kUnpacked, RowStorage::kByteCounted};
  static constexpr RowStorage kByteFirst[] = {RowStorage::kByteCounted, RowStorage::kWordCounted};
  static constexpr RowStorage kWordFirst[] = {RowStorage::kWordCounted, RowStorage::kByteCounted};
  if (!packed || layout.packType == kUnpacked || layout.packType == kWithoutPadByte) {
    return kAsInMemory;
  }
  if (layout.rowBytes < kShortestPackedRow) return kShortRow;
  return layout.rowBytes > kLongestRowWithByteCount ? std::span(kWordFirst) : std::span(kByteFirst);
}

// Where one storage's reading of every row ends, and whether every pixel it made names a colour
// the table holds.
struct Reading {
  ByteReader end;
  bool indicesInTable = true;
};

// Reads every row under one storage, handing each to takeRow; nothing when a row is cut short
// or not whole.
std::optional<Reading> ReadRowsAs(RowStorage storage, ByteReader r, const PixMapLayout& layout,
                                  const std::function<void(int y, const PixelRows& row)>& takeRow) {
  PixelRows rows(layout, storage);
  bool indicesInTable = true;
  for (int y = 0; y < layout.bounds.Height(); ++y) {
    if (!rows.Next(r)) return std::nullopt;
    indicesInTable = indicesInTable && rows.IndicesInTable();
    takeRow(y, rows);
  }
  return Reading{r, indicesInTable};
}

}  // namespace

std::optional<PixMapLayout> ReadPixMapLayout(ByteReader& r) {
  PixMapLayout layout;
  layout.colours.fill(Rgb(0, 0, 0));
  const uint16_t rowBytes = r.U16BE();
  layout.isPixMap = (rowBytes & kPixMapFlag) != 0;
  layout.rowBytes = rowBytes & kLargestRowBytes;
  layout.bounds = ReadRect(r);
  if (layout.isPixMap) {
    r.Skip(2);  // version
    layout.packType = r.U16BE();
    r.Skip(12);  // pack size, resolutions
    r.Skip(2);   // pixel type
    layout.pixelSize = r.U16BE();
    layout.cmpCount = r.U16BE();
    r.Skip(14);  // component size, plane bytes, colour table handle, reserved
    if (layout.packType == kDefaultPacking) {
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
    const uint8_t red = EightBits(r.U16BE());
    const uint8_t green = EightBits(r.U16BE());
    const uint8_t blue = EightBits(r.U16BE());
    const size_t index = (flags & kDeviceColourTable) ? size_t(i) : value;
    if (index < layout.colours.size()) {
      layout.colours[index] = Rgb(red, green, blue);
      layout.given.set(index);
    }
  }
  return r.Ok();
}

PixelRows::PixelRows(const PixMapLayout& layout, RowStorage storage)
    : layout_(layout), storage_(storage), length_(layout.rowBytes) {
  const size_t width = layout.bounds.Width();
  if (!layout.isPixMap) {
    form_ = PixelForm::kBitMap;
  } else if (IsIndexedSize(layout.pixelSize)) {
    form_ = PixelForm::kIndexed;
  } else if (layout.pixelSize == 16) {
    form_ = PixelForm::kDirect16;
  } else if (layout.packType == kWithoutPadByte) {
    form_ = PixelForm::kWithoutPadByte;
    length_ = width * 3;
  } else if (layout.packType == kByComponent && storage != RowStorage::kUnpacked) {
    form_ = PixelForm::kPlanar;
    length_ = width * layout.cmpCount;
  } else {
    form_ = PixelForm::kInterleaved32;
  }
  if (storage != RowStorage::kUnpacked) unpacked_.resize(length_);
}

uint64_t RowBytesTakenOnThisThread() {
  return rowBytesTaken;
}

bool PixelRows::Next(ByteReader& r) {
  const size_t start = r.Position();
  if (storage_ == RowStorage::kUnpacked) {
    row_ = r.Bytes(length_).data();
    rowBytesTaken += r.Position() - start;
    return r.Ok();
  }
  const size_t count = storage_ == RowStorage::kWordCounted ? r.U16BE() : r.U8();
  // No packing takes more than two bytes for each byte of the row (each byte a literal of its
  // own); a longer length belongs to another reading, and unpacking it would only scan ahead.
  const auto packed = count <= 2 * length_ ? r.Bytes(count) : std::span<const uint8_t>();
  rowBytesTaken += r.Position() - start;
  if (!r.Ok() || count > 2 * length_ ||
      !UnpackBits(packed, unpacked_, form_ == PixelForm::kDirect16 ? 2 : 1)) {
    return false;
  }
  row_ = unpacked_.data();
  return true;
}

bool PixelRows::IndicesInTable() const {
  if (form_ != PixelForm::kIndexed || layout_.given.none()) return true;
  const int bits = layout_.pixelSize;
  const size_t perByte = 8 / bits;
  const size_t width = layout_.bounds.Width();
  for (size_t i = 0; i < width; ++i) {
    const int shift = 8 - bits * (int(i % perByte) + 1);
    if (!layout_.given.test((row_[i / perByte] >> shift) & ((1u << bits) - 1))) return false;
  }
  return true;
}

uint32_t PixelRows::ColourAt(int x) const {
  const size_t i = static_cast<size_t>(x);
  switch (form_) {
    case PixelForm::kBitMap:
      return (row_[i / 8] >> (7 - i % 8)) & 1 ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
    case PixelForm::kIndexed: {
      const int bits = layout_.pixelSize;
      const size_t perByte = 8 / bits;
      const int shift = 8 - bits * (int(i % perByte) + 1);
      return layout_.colours[(row_[i / perByte] >> shift) & ((1u << bits) - 1)];
    }
    case PixelForm::kDirect16: {
      const unsigned pixel = (unsigned{row_[2 * i]} << 8) | row_[2 * i + 1];
      auto expand = [](unsigned five) { return static_cast<uint8_t>((five << 3) | (five >> 2)); };
      return Rgb(expand((pixel >> 10) & 31), expand((pixel >> 5) & 31), expand(pixel & 31));
    }
    case PixelForm::kPlanar: {
      const size_t width = layout_.bounds.Width();
      const uint8_t* red = row_ + (layout_.cmpCount - 3) * width;
      return Rgb(red[i], red[i + width], red[i + 2 * width]);
    }
    case PixelForm::kWithoutPadByte:
      return Rgb(row_[3 * i], row_[3 * i + 1], row_[3 * i + 2]);
    case PixelForm::kInterleaved32:
      return Rgb(row_[4 * i + 1], row_[4 * i + 2], row_[4 * i + 3]);
  }
  return 0;
}

bool ReadPixelRows(ByteReader& r, const PixMapLayout& layout, bool packed, int version,
                   const std::function<void(int y, const PixelRows& row)>& takeRow) {
  const auto storages = PossibleStorage(layout, packed);
  const auto canBeRight = [version](const std::optional<Reading>& reading) {
    return reading && reading->indicesInTable && DefinedOpcodeFollows(reading->end, version);
  };
  const auto documented = ReadRowsAs(storages[0], r, layout, takeRow);
  if (canBeRight(documented)) {
    r = documented->end;
    return true;
  }
  for (const RowStorage other : storages.subspan(1)) {
    const auto reading = ReadRowsAs(other, r, layout, takeRow);
    if (canBeRight(reading)) {
      r = reading->end;
      return true;
    }
  }
  if (!documented) return false;
  // No other reading can be right either: the documented rows are whole, so they stand, taken
  // again over what another reading handed on.
  if (storages.size() > 1) ReadRowsAs(storages[0], r, layout, takeRow);
  r = documented->end;
  return true;
}

}  // namespace orvessa::framework::pict

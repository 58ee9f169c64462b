/*
 * Turns a BMP file's bytes into a Picture. ReadBmp parses the header and refuses uncompressed data
 * too short for its rows before it allocates the picture. It then either hands RLE data to
 * DecodeRle or walks the rows itself. For each row it chooses palette lookup, 24-bit BGR, a
 * straight copy for the default 32-bit layout, or per-channel bitfield masks. Rows run bottom-up
 * unless the header says top-down, and each is padded to a whole number of four-byte words.
 */
#include "framework/bmp/bmp_reader.h"

#include <bit>
#include <cstring>

#include "framework/bmp/bmp_header.h"
#include "framework/bmp/bmp_rle.h"

namespace orvessa::framework {

namespace {

using bmp::BmpHeader;
using bmp::Compression;

// One colour channel of a 16- or 32-bit pixel: its mask's bits, scaled to 0..255 with rounding.
// Channels of up to 8 bits, nearly all there are, look their value up.
class Bitfield {
 public:
  // A zero mask leaves shift and value mask at 0, so the channel always reads 0. Otherwise the
  // mask is moved down to bit 0 and its width gives the largest value: mask 0x7c00 gives shift 10
  // and value mask 31.
  explicit Bitfield(uint32_t mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    valueMask_ = ~uint32_t{0} >> (32 - std::bit_width(mask >> shift_));
    if (valueMask_ > 0xff) return;
    for (uint32_t v = 0; v <= valueMask_; ++v) scaled_[v] = Scale(v);
  }
  uint8_t operator()(uint32_t pixel) const {
    const uint32_t value = (pixel >> shift_) & valueMask_;
    return valueMask_ > 0xff ? Scale(value) : scaled_[value];
  }

 private:
  // Rounds to the nearest step: in a 5-bit channel, 16 gives (4080 + 15) / 31 = 132 and 31 gives
  // 255.
  uint8_t Scale(uint32_t value) const {
    return static_cast<uint8_t>((uint64_t{value} * 255 + valueMask_ / 2) / valueMask_);
  }

  int shift_ = 0;
  uint32_t valueMask_ = 0;
  uint8_t scaled_[256] = {};
};

void DecodeIndexedRow(const uint8_t* in, uint32_t* out, const BmpHeader& header) {
  const int bits = header.bitCount;
  const int perByte = 8 / bits;
  const unsigned valueMask = (1u << bits) - 1;
  for (int x = 0; x < header.width; ++x) {
    // Pixels fill each byte from its high bits down: at 4 bits, x = 0 takes shift 4 and x = 1
    // takes shift 0.
    const int shift = 8 - bits * (x % perByte + 1);
    out[x] = header.palette[(in[x / perByte] >> shift) & valueMask];
  }
}

void DecodeBgrRow(const uint8_t* in, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x, in += 3) out[x] = Rgb(in[2], in[1], in[0]);
}

void DecodeXrgbRow(const uint8_t* in, uint32_t* out, int width) {
  if constexpr (std::endian::native == std::endian::little) {
    // A pixel's blue, green, red and spare bytes, read as one little-endian word, put the spare
    // byte at the top, which is then set to 0xff.
    std::memcpy(out, in, size_t(width) * 4);
    for (int x = 0; x < width; ++x) out[x] |= 0xff000000u;
  } else {
    for (int x = 0; x < width; ++x, in += 4) out[x] = Rgb(in[2], in[1], in[0]);
  }
}

class BitfieldRowDecoder {
 public:
  explicit BitfieldRowDecoder(const BmpHeader& header)
      : red_(header.masks[0]),
        green_(header.masks[1]),
        blue_(header.masks[2]),
        bytes_(header.bitCount / 8) {}

  void operator()(const uint8_t* in, uint32_t* out, int width) const {
    for (int x = 0; x < width; ++x, in += bytes_) {
      uint32_t pixel = in[0] | (uint32_t{in[1]} << 8);
      if (bytes_ == 4) pixel |= (uint32_t{in[2]} << 16) | (uint32_t{in[3]} << 24);
      out[x] = Rgb(red_(pixel), green_(pixel), blue_(pixel));
    }
  }

 private:
  Bitfield red_, green_, blue_;
  int bytes_;
};

bool HasDefaultXrgbLayout(const BmpHeader& header) {
  return header.bitCount == 32 && header.masks[0] == 0xff0000 && header.masks[1] == 0xff00 &&
         header.masks[2] == 0xff;
}

uint64_t RowStride(const BmpHeader& header) {
  // Each row is padded to whole four-byte words: 3 pixels of 24 bits are 72 bits, rounded up to
  // 96, giving 12 bytes.
  return (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
}

bool HoldsEveryRow(std::span<const uint8_t> data, const BmpHeader& header) {
  // With width 3 at 24 bits and height 2, 12 + 9 = 21 bytes must follow the pixel offset.
  const uint64_t rowBits = uint64_t(header.width) * header.bitCount;
  // The last row's padding is often missing; its pixels must be there.
  return RowStride(header) * (header.height - 1) + (rowBits + 7) / 8 <= data.size();
}

void DecodeUncompressed(std::span<const uint8_t> data, const BmpHeader& header, Picture& picture) {
  const uint64_t stride = RowStride(header);
  const BitfieldRowDecoder bitfields(header);
  const bool xrgb = HasDefaultXrgbLayout(header);
  for (int i = 0; i < header.height; ++i) {
    const uint8_t* in = data.data() + stride * i;
    // File row 0 is the bottom picture row unless the header says top-down.
    uint32_t* out = picture.Row(header.topDown ? i : header.height - 1 - i);
    if (header.bitCount <= 8) {
      DecodeIndexedRow(in, out, header);
    } else if (header.bitCount == 24) {
      DecodeBgrRow(in, out, header.width);
    } else if (xrgb) {
      DecodeXrgbRow(in, out, header.width);
    } else {
      bitfields(in, out, header.width);
    }
  }
}

}  // namespace

Picture ReadBmp(std::span<const uint8_t> bytes) {
  const auto header = bmp::ParseBmpHeader(bytes);
  if (!header) return {};
  const auto data = bytes.subspan(header->pixelOffset);
  const bool rle =
      header->compression == Compression::kRle4 || header->compression == Compression::kRle8;
  // A file cut short of its rows is refused before its picture is allocated.
  if (!rle && !HoldsEveryRow(data, *header)) return {};
  Picture picture(header->width, header->height);
  if (!picture) return {};
  if (!rle) {
    DecodeUncompressed(data, *header, picture);
    return picture;
  }
  return bmp::DecodeRle(data, *header, picture) ? picture : Picture();
}

}  // namespace orvessa::framework

#include "framework/bmp/bmp_rle.h"

#include <algorithm>

#include "framework/byte_reader.h"

namespace orvessa::framework::bmp {

namespace {

enum Escape : uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

// The position only moves right and down and stays inside the picture, so no pixel is painted
// twice: decoding costs one step per two bytes read plus at most the picture's area.
class RlePainter {
 public:
  RlePainter(const BmpHeader& header, Picture& picture) : header_(header), picture_(picture) {}

  bool Done() const { return y_ >= header_.height; }
  void NextLine() {
    x_ = 0;
    ++y_;
  }
  // A delta that leads below the last row ends the picture; one that leads past the right
  // edge of a row is malformed.
  bool Move(uint8_t dx, uint8_t dy) {
    y_ += dy;
    if (Done()) return true;
    x_ += dx;
    return x_ <= header_.width;
  }
  // Paints count pixels, pixel i being palette entry indexAt(i). The part of a run that sticks
  // out past the right edge is cut off, as some encoders round rows up; a run that starts there
  // paints nothing and is malformed.
  template <typename IndexAt>
  bool PaintRun(int count, IndexAt indexAt) {
    const int64_t painted = std::min<int64_t>(count, header_.width - x_);
    if (painted <= 0) return false;
    const int64_t row = header_.topDown ? y_ : header_.height - 1 - y_;
    uint32_t* out = picture_.Row(static_cast<int>(row)) + x_;
    for (int i = 0; i < painted; ++i) out[i] = header_.palette[indexAt(i)];
    x_ += painted;
    return true;
  }

 private:
  const BmpHeader& header_;
  Picture& picture_;
  int64_t x_ = 0;
  int64_t y_ = 0;
};

// In RLE4 a byte holds two pixels, high nibble first; in RLE8 it holds one.
uint8_t PixelOfByte(uint8_t byte, int pixelIndex, bool fourBit) {
  return fourBit ? (pixelIndex % 2 == 0 ? byte >> 4 : byte & 0x0f) : byte;
}

}  // namespace

bool DecodeRle(std::span<const uint8_t> data, const BmpHeader& header, Picture& picture) {
  const bool fourBit = header.compression == Compression::kRle4;
  RlePainter painter(header, picture);
  ByteReader r(data);
  while (!painter.Done()) {
    const uint8_t count = r.U8();
    const uint8_t value = r.U8();
    if (!r.Ok()) return false;
    if (count > 0) {
      if (!painter.PaintRun(count, [&](int i) { return PixelOfByte(value, i, fourBit); })) {
        return false;
      }
    } else if (value == kEndOfLine) {
      painter.NextLine();
    } else if (value == kEndOfBitmap) {
      return true;
    } else if (value == kDelta) {
      const uint8_t dx = r.U8();
      const uint8_t dy = r.U8();
      if (!r.Ok() || !painter.Move(dx, dy)) return false;
    } else {
      const size_t byteCount = fourBit ? (value + 1u) / 2 : value;
      const auto literal = r.Bytes(byteCount + byteCount % 2);
      if (!r.Ok()) return false;
      const auto indexAt = [&](int i) {
        return PixelOfByte(literal[fourBit ? i / 2 : i], i, fourBit);
      };
      if (!painter.PaintRun(value, indexAt)) return false;
    }
  }
  return true;
}

}  // namespace orvessa::framework::bmp

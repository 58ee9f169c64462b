#include "framework/bmp/bmp_rle.h"

#include <algorithm>

#include "framework/byte_reader.h"

namespace orvessa::framework::bmp {

namespace {

enum Escape : uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

// The position only moves right and down and never past the right edge or the last row, so no
// pixel is painted twice: decoding costs one step per two bytes read plus at most the area.
class RlePainter {
 public:
  RlePainter(const BmpHeader& header, Picture& picture) : header_(header), picture_(picture) {}

  bool Done() const { return y_ >= header_.height; }
  // Data cut short after the first row still gives a sound picture of the rows it reached.
  bool FirstRowWhole() const { return y_ > 0 || x_ >= header_.width; }
  void NextLine() {
    x_ = 0;
    ++y_;
  }
  // A delta that leads below the last row ends the picture; one that leads past the right edge
  // leaves the rest of its row as it is.
  void Move(uint8_t dx, uint8_t dy) {
    y_ += dy;
    x_ = std::min<int64_t>(x_ + dx, header_.width);
  }
  // Paints count pixels, pixel i being palette entry indexAt(i). What lies past the right edge is
  // dropped: some encoders round every row up to whole words of pixels with a run that starts
  // at the edge.
  template <typename IndexAt>
  void PaintRun(int count, IndexAt indexAt) {
    const int64_t painted = std::min<int64_t>(count, header_.width - x_);
    if (painted <= 0) return;
    const int64_t row = header_.topDown ? y_ : header_.height - 1 - y_;
    uint32_t* out = picture_.Row(static_cast<int>(row)) + x_;
    for (int i = 0; i < painted; ++i) out[i] = header_.palette[indexAt(i)];
    x_ += painted;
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
    if (!r.Ok()) break;
    if (count > 0) {
      painter.PaintRun(count, [&](int i) { return PixelOfByte(value, i, fourBit); });
    } else if (value == kEndOfLine) {
      painter.NextLine();
    } else if (value == kEndOfBitmap) {
      return true;
    } else if (value == kDelta) {
      const uint8_t dx = r.U8();
      const uint8_t dy = r.U8();
      if (!r.Ok()) break;
      painter.Move(dx, dy);
    } else {
      // An absolute run's bytes are taken whether or not its pixels fall inside the row.
      const size_t byteCount = fourBit ? (value + 1u) / 2 : value;
      const auto literal = r.Bytes(byteCount + byteCount % 2);
      if (!r.Ok()) break;
      painter.PaintRun(
          value, [&](int i) { return PixelOfByte(literal[fourBit ? i / 2 : i], i, fourBit); });
    }
  }
  return painter.Done() || painter.FirstRowWhole();
}

}  // namespace orvessa::framework::bmp

#include "framework/bmp/bmp_rle.h"

#include "framework/byte_reader.h"

namespace orvessa::framework::bmp {

namespace {

enum Escape : uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

class RlePainter {
 public:
  RlePainter(const BmpHeader& header, Picture& picture) : header_(header), picture_(picture) {}

  bool Done() const { return y_ >= header_.height; }
  void NextLine() {
    x_ = 0;
    ++y_;
  }
  void Move(int dx, int dy) {
    x_ += dx;
    y_ += dy;
  }
  void Paint(uint8_t index) {
    if (x_ < header_.width && !Done()) {
      const int row = header_.topDown ? y_ : header_.height - 1 - y_;
      picture_.Row(row)[x_] = header_.palette[index];
    }
    ++x_;
  }

 private:
  const BmpHeader& header_;
  Picture& picture_;
  int x_ = 0;
  int y_ = 0;
};

// In RLE4 a byte holds two pixels, high nibble first; in RLE8 it holds one.
void PaintFromByte(RlePainter& painter, uint8_t byte, int pixelIndex, bool fourBit) {
  painter.Paint(fourBit ? (pixelIndex % 2 == 0 ? byte >> 4 : byte & 0x0f) : byte);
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
      for (int i = 0; i < count; ++i) PaintFromByte(painter, value, i, fourBit);
    } else if (value == kEndOfLine) {
      painter.NextLine();
    } else if (value == kEndOfBitmap) {
      return true;
    } else if (value == kDelta) {
      const uint8_t dx = r.U8();
      const uint8_t dy = r.U8();
      painter.Move(dx, dy);
    } else {
      const size_t byteCount = fourBit ? (value + 1u) / 2 : value;
      const auto literal = r.Bytes(byteCount + byteCount % 2);
      if (!r.Ok()) return false;
      for (int i = 0; i < value; ++i)
        PaintFromByte(painter, literal[fourBit ? i / 2 : i], i, fourBit);
    }
  }
  return true;
}

}  // namespace orvessa::framework::bmp

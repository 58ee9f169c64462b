#pragma once

#include <QImage>
#include <cstdint>

namespace orvessa::framework {

struct PictureSize {
  int Width = 0;
  int Height = 0;

  bool operator==(const PictureSize&) const = default;
};

// A part of a picture in its own pixels, not always whole ones.
struct PictureArea {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;

  bool operator==(const PictureArea&) const = default;
};

// An in-memory raster picture of depth 32: every pixel is 0xffRRGGBB. The pixels are shared
// between copies until one of them writes, so passing a Picture by value is cheap. A
// default-constructed Picture is null: the "nothing" that readers and operations return on failure.
class Picture {
 public:
  Picture() = default;
  // A new picture of the given size, all black. Null when the size is outside the picture
  // limits or the memory cannot be had.
  Picture(int width, int height);
  // Takes over an image; it is converted to the 32-bit RGB layout when it has another.
  explicit Picture(QImage image);

  bool IsNull() const { return image_.isNull(); }
  explicit operator bool() const { return !IsNull(); }

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }

  // The size of the whole picture that this one was decoded from at a reduced scale (a reader
  // may do so when its caller will shrink the picture anyway); the picture's own size otherwise,
  // and once its pixels have been replaced by others of another size. The proportional scaler
  // works from this size, so that its result has the same size at whatever scale the source was
  // decoded.
  PictureSize FullSize() const;
  // The part of this picture that shows the full picture (ShownArea), kept within the picture.
  void SetFullSize(PictureSize full, PictureArea shown);
  // The part of this picture that shows the full picture: all of it, save for one decoded at a
  // reduced scale that does not divide the full size. The decoder rounds the size up, so one
  // column and one row at the edge (the last ones as decoded, wherever a turn has put them)
  // partly show its padding. Like FullSize, the whole picture once its pixels change size.
  PictureArea ShownArea() const;

  // Rows of Width() pixels. The non-const form detaches a shared picture first.
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(image_.scanLine(y)); }
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(image_.constScanLine(y));
  }
  // Distance in pixels (not bytes) from one row to the next.
  qsizetype Stride() const { return image_.bytesPerLine() / 4; }

  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

  // True when both share one pixel buffer: the same picture object in the framework's sense.
  bool SameObject(const Picture& other) const;

  // 1: white pixels are drawn as transparent when the picture is shown; 0: drawn as they are.
  int Transparent() const { return transparent_; }
  void SetTransparent(int transparent) { transparent_ = transparent; }

 private:
  QImage image_;
  int transparent_ = 0;
  PictureSize full_;
  PictureSize reducedTo_;
  PictureArea shown_;
};

// The picture itself; raises NilObjectException when it is null, as the framework does wherever
// an operation is handed no picture.
const Picture& RequirePicture(const Picture& picture);

inline uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xff000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}
inline uint8_t Red(uint32_t p) {
  return static_cast<uint8_t>(p >> 16);
}
inline uint8_t Green(uint32_t p) {
  return static_cast<uint8_t>(p >> 8);
}
inline uint8_t Blue(uint32_t p) {
  return static_cast<uint8_t>(p);
}

}  // namespace orvessa::framework

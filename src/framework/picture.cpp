/*
 * Builds Pictures and keeps their full-size bookkeeping. Each constructor leaves the picture null
 * when the size fails the limits. The full size and shown area apply only while the picture keeps
 * the size recorded by SetFullSize.
 */
#include "framework/picture.h"

#include <algorithm>

#include "framework/exceptions.h"
#include "framework/picture_limits.h"

namespace orvessa::framework {

Picture::Picture(int width, int height) {
  if (!WithinPictureLimits(width, height)) return;
  image_ = QImage(width, height, QImage::Format_RGB32);
  // 0xff000000 is opaque black in the RGB32 layout, so a new picture starts black.
  if (!image_.isNull()) image_.fill(0xff000000u);
}

Picture::Picture(QImage image) {
  if (image.isNull() || !WithinPictureLimits(image.width(), image.height())) return;
  image_ = image.format() == QImage::Format_RGB32 ? std::move(image)
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

const Picture& RequirePicture(const Picture& picture) {
  if (picture.IsNull()) throw NilObjectException("no picture");
  return picture;
}

PictureSize Picture::FullSize() const {
  const PictureSize own{Width(), Height()};
  return own == reducedTo_ ? full_ : own;
}

void Picture::SetFullSize(PictureSize full, PictureArea shown) {
  full_ = full;
  reducedTo_ = {Width(), Height()};
  shown.Left = std::clamp(shown.Left, 0.0, double(Width()));
  shown.Top = std::clamp(shown.Top, 0.0, double(Height()));
  // Width is clamped after Left, so Left plus Width stays within the picture. For example, a width
  // of 100 with Left 90 and Width 20 gives Width 10.
  shown.Width = std::clamp(shown.Width, 0.0, Width() - shown.Left);
  shown.Height = std::clamp(shown.Height, 0.0, Height() - shown.Top);
  shown_ = shown;
}

PictureArea Picture::ShownArea() const {
  const PictureSize own{Width(), Height()};
  if (own != reducedTo_ || shown_.Width <= 0 || shown_.Height <= 0) {
    return {0, 0, double(own.Width), double(own.Height)};
  }
  return shown_;
}

bool Picture::SameObject(const Picture& other) const {
  // The null check comes first because two null images both have null bits and would otherwise
  // compare as the same object.
  return !IsNull() && image_.constBits() == other.image_.constBits();
}

}  // namespace orvessa::framework

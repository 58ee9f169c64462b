#include "framework/picture.h"

#include "framework/exceptions.h"
#include "framework/picture_limits.h"

namespace orvessa::framework {

Picture::Picture(int width, int height) {
  if (!WithinPictureLimits(width, height)) return;
  image_ = QImage(width, height, QImage::Format_RGB32);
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

void Picture::SetFullSize(PictureSize full) {
  full_ = full;
  reducedTo_ = {Width(), Height()};
}

bool Picture::SameObject(const Picture& other) const {
  return !IsNull() && image_.constBits() == other.image_.constBits();
}

}  // namespace orvessa::framework

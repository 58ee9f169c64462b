#include "framework/orientation.h"

#include <QTransform>

namespace orvessa::framework {

Picture ApplyOrientation(const Picture& stored, int orientation) {
  if (stored.IsNull() || orientation < 2 || orientation > 8) return stored;
  const QImage& image = stored.Image();
  switch (orientation) {
    case 2:
      return Picture(image.mirrored(true, false));
    case 3:
      return Picture(image.mirrored(true, true));
    case 4:
      return Picture(image.mirrored(false, true));
    case 5:  // transpose: mirror about the main diagonal
      return Picture(image.transformed(QTransform(0, 1, 1, 0, 0, 0)));
    case 6:
      return Picture(image.transformed(QTransform().rotate(90)));
    case 7:  // transverse: mirror about the other diagonal
      return Picture(image.transformed(QTransform(0, -1, -1, 0, 0, 0)));
    default:
      return Picture(image.transformed(QTransform().rotate(270)));
  }
}

PictureSize OrientedSize(PictureSize size, int orientation) {
  const bool transposes = orientation >= 5 && orientation <= 8;
  return transposes ? PictureSize{size.Height, size.Width} : size;
}

}  // namespace orvessa::framework

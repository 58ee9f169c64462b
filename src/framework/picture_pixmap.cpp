/*
 * Turns a Picture into a QPixmap. Only when Transparent() is exactly 1 does it copy the image to
 * ARGB32 and clear its white pixels.
 */
#include "framework/picture_pixmap.h"

namespace orvessa::framework {

QPixmap ToPixmap(const Picture& picture) {
  if (picture.IsNull()) return {};
  if (picture.Transparent() != 1) return QPixmap::fromImage(picture.Image());
  QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The mask ignores alpha, so any pixel whose red, green and blue are all 255 becomes 0,
      // which is fully transparent.
      if ((row[x] & 0xffffffu) == 0xffffffu) row[x] = 0;
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace orvessa::framework

#include "framework/orientation.h"

#include <QTransform>

namespace orvessa::framework {

namespace {

QImage Oriented(const QImage& image, int orientation) {
  switch (orientation) {
    case 2:
      return image.mirrored(true, false);
    case 3:
      return image.mirrored(true, true);
    case 4:
      return image.mirrored(false, true);
    case 5:  // transpose: mirror about the main diagonal
      return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
    case 6:
      return image.transformed(QTransform().rotate(90));
    case 7:  // transverse: mirror about the other diagonal
      return image.transformed(QTransform(0, -1, -1, 0, 0, 0));
    default:
      return image.transformed(QTransform().rotate(270));
  }
}

// Where an area of a width x height picture lies once the picture is oriented.
PictureArea OrientedArea(PictureArea a, double width, double height, int orientation) {
  const double right = width - a.Left - a.Width;    // from the right edge
  const double bottom = height - a.Top - a.Height;  // from the bottom edge
  switch (orientation) {
    case 2:
      return {right, a.Top, a.Width, a.Height};
    case 3:
      return {right, bottom, a.Width, a.Height};
    case 4:
      return {a.Left, bottom, a.Width, a.Height};
    case 5:
      return {a.Top, a.Left, a.Height, a.Width};
    case 6:
      return {bottom, a.Left, a.Height, a.Width};
    case 7:
      return {bottom, right, a.Height, a.Width};
    default:
      return {a.Top, right, a.Height, a.Width};
  }
}

}  // namespace

Picture ApplyOrientation(const Picture& stored, int orientation) {
  if (stored.IsNull() || orientation < 2 || orientation > 8) return stored;
  Picture upright(Oriented(stored.Image(), orientation));
  upright.SetFullSize(
      OrientedSize(stored.FullSize(), orientation),
      OrientedArea(stored.ShownArea(), stored.Width(), stored.Height(), orientation));
  return upright;
}

PictureSize OrientedSize(PictureSize size, int orientation) {
  const bool transposes = orientation >= 5 && orientation <= 8;
  return transposes ? PictureSize{size.Height, size.Width} : size;
}

}  // namespace orvessa::framework

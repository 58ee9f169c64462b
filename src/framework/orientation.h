#pragma once

#include "framework/picture.h"

namespace orvessa::framework {

// Turns a picture stored under an EXIF/TIFF orientation (1 to 8) into the upright picture that
// viewers show, with its full size and shown area (Picture::FullSize) turned alike. Values
// outside 2..8 return the picture unchanged.
Picture ApplyOrientation(const Picture& stored, int orientation);

// The size that ApplyOrientation gives a picture of the given size; also the way back.
PictureSize OrientedSize(PictureSize size, int orientation);

}  // namespace orvessa::framework

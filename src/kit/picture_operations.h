#pragma once

#include "framework/picture.h"

namespace orvessa::kit {

// The kit's picture operations. Each is exact (no resampling, no rounding beyond what it says)
// and fails on a null picture: the mirrors with false, the others with a null picture.

// Picture.HMirrorPictureMBS: left and right swapped, in place. The picture keeps its pixel
// buffer unless it shares it with a copy; that copy then keeps the pixels as they were.
bool MirrorHorizontally(framework::Picture& picture);
// Picture.VMirrorPictureMBS: top and bottom swapped, in place, likewise.
bool MirrorVertically(framework::Picture& picture);

// Picture.Rotate180MBS: a new picture turned by half a turn.
framework::Picture TurnHalf(const framework::Picture& picture);
// Picture.Rotate270MBS: a new picture turned a quarter turn clockwise; its width is the
// source's height. (The kit names it by the counter-clockwise angle; it turns clockwise.)
framework::Picture TurnQuarterClockwise(const framework::Picture& picture);

// The one grey-scale mode the kit offers: every pixel's red, green and blue become its ITU-R
// BT.601 luma 0.299 R + 0.587 G + 0.114 B, truncated to a whole number.
inline constexpr int kGrayScaleLuma601 = 3;

// Picture.GrayScaleMBS: a new grey picture by the given mode. Any mode but kGrayScaleLuma601
// gives null rather than a guess at what another mode might mean.
framework::Picture GrayScale(const framework::Picture& picture, int mode);

}  // namespace orvessa::kit

#pragma once

#include <cstdint>
#include <span>

#include "framework/bmp/bmp_header.h"
#include "framework/picture.h"

namespace orvessa::framework::bmp {

// Paints RLE4 or RLE8 data into a picture of the header's size, whose pixels start black: the
// pixels that runs and deltas skip stay black, runs past the right edge or the last row are cut
// off. False when the data ends before the bitmap does.
bool DecodeRle(std::span<const uint8_t> data, const BmpHeader& header, Picture& picture);

}  // namespace orvessa::framework::bmp

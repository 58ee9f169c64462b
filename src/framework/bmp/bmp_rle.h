#pragma once

#include <cstdint>
#include <span>

#include "framework/bmp/bmp_header.h"
#include "framework/picture.h"

namespace orvessa::framework::bmp {

// Paints RLE4 or RLE8 data into a picture of the header's size, whose pixels start black: the
// pixels that runs and deltas skip stay black, a run that sticks out past the right edge is cut
// off there, and a delta below the last row ends the bitmap. False when the data ends before
// the bitmap does, or when a run starts or a delta leads past the right edge.
bool DecodeRle(std::span<const uint8_t> data, const BmpHeader& header, Picture& picture);

}  // namespace orvessa::framework::bmp

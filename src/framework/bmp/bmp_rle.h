#pragma once

#include <cstdint>
#include <span>

#include "framework/bmp/bmp_header.h"
#include "framework/picture.h"

namespace orvessa::framework::bmp {

// Paints RLE4 or RLE8 data into a picture of the header's size, whose pixels start black: the
// pixels that runs and deltas skip stay black, what runs paint past the right edge is dropped, a
// delta past the right edge leaves the rest of its row black, and a delta below the last row
// ends the bitmap. Data that ends early leaves the rows not reached black. False when the data
// ends before the first row is whole.
bool DecodeRle(std::span<const uint8_t> data, const BmpHeader& header, Picture& picture);

}  // namespace orvessa::framework::bmp

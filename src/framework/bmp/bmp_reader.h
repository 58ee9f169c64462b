#pragma once

#include <cstdint>
#include <span>

#include "framework/picture.h"

namespace orvessa::framework {

// Reads a whole BMP file held in memory: 1, 2, 4, 8, 16, 24 and 32 bits per pixel, bitfields,
// RLE4 and RLE8, bottom-up and top-down, Windows v3 to v5 and OS/2 v1 and v2 headers. Alpha is
// dropped. Null for anything malformed, truncated or beyond the picture limits.
Picture ReadBmp(std::span<const uint8_t> bytes);

}  // namespace orvessa::framework

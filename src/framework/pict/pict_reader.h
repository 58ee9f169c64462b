#pragma once

#include <cstdint>
#include <span>

#include "framework/picture.h"

namespace orvessa::framework {

// Reads a whole PICT file held in memory, with or without its 512-byte header: the raster
// content of version 1 and 2 pictures (BitsRect, PackBitsRect, DirectBitsRect and their region
// forms) and QuickTime JPEG content, placed into the picture frame on white. Null for a picture
// without raster content, and for anything malformed, truncated or beyond the picture limits.
Picture ReadPict(std::span<const uint8_t> bytes);

}  // namespace orvessa::framework

#pragma once

#include <cstdint>
#include <span>

#include "framework/picture.h"

namespace orvessa::kit {

// Decodes, in one pass over the whole file held in memory, the PNGs that most files are: 8-bit
// grey or RGB, with or without alpha (which is dropped), not interlaced, with no critical chunk
// besides the image and only ancillary chunks before it, every checksum right and nothing
// after the image. For anything else, and for a picture whose inflated data would be large, it
// gives null and leaves the file to libpng, which reads every kind and decides every fault.
framework::Picture DecodePlainPng(std::span<const uint8_t> file);

}  // namespace orvessa::kit

#pragma once

#include <cstdint>
#include <span>

namespace orvessa::kit {

// The EXIF Orientation (1 to 8) that a JPEG file's bytes carry in an "Exif" APP1 segment, or 1
// when they carry none or a damaged one. Every offset is checked against the bytes.
int ExifOrientation(std::span<const uint8_t> jpeg);

}  // namespace orvessa::kit

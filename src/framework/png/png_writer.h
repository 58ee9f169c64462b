#pragma once

#include <filesystem>

#include "framework/picture.h"

namespace orvessa::framework {

// Writes the picture as a PNG file: 8-bit RGB, or 8-bit grey when every pixel's red, green and
// blue are equal (the pixels read back the same either way). The file appears whole under the
// target's name or not at all: an earlier file of that name survives any failure, and no
// temporary is left behind. False for a null picture and on any failure.
bool WritePng(const Picture& picture, const std::filesystem::path& target);

}  // namespace orvessa::framework

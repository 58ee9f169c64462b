#pragma once

#include <filesystem>

#include "framework/picture.h"

namespace orvessa::framework {

// Writes a 24-bit uncompressed bottom-up BMP with a BITMAPINFOHEADER, the form every reader
// takes. The file appears whole or not at all; false when it could not be written.
bool WriteBmp(const Picture& picture, const std::filesystem::path& target);

}  // namespace orvessa::framework

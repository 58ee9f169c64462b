#pragma once

#include <filesystem>

#include "framework/picture.h"

namespace orvessa::framework {

// Writes a version 2 PICT file with its 512-byte header at 72 dpi: the picture as 32-bit
// DirectBitsRect opcodes packed by component, in bands no wider than a row of one may be. The
// file appears whole or not at all; false when it could not be written, or when the picture is
// larger than the format's coordinates reach.
bool WritePict(const Picture& picture, const std::filesystem::path& target);

}  // namespace orvessa::framework

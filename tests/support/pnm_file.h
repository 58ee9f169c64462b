#pragma once

#include <filesystem>

#include "framework/picture.h"

namespace orvessa::test {

// Reads a binary PBM, PGM or PPM file (P4, P5, P6; 8 or 16 bits), the reference format of the
// public test pictures. Samples of 16 bits are rounded to the nearest 8-bit value. Null when the
// file is not one of these.
framework::Picture ReadPnmFile(const std::filesystem::path& path);

}  // namespace orvessa::test

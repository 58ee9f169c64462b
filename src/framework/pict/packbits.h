#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvessa::framework::pict {

// Expands PackBits data into out, in units of unitSize bytes (1, or 2 for 16-bit pixels). True
// when the data makes exactly out, no more and no less.
bool UnpackBits(std::span<const uint8_t> packed, std::span<uint8_t> out, int unitSize);

// Appends the PackBits form of bytes to out, byte by byte.
void PackBits(std::span<const uint8_t> bytes, std::vector<uint8_t>& out);

}  // namespace orvessa::framework::pict

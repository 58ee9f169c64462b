#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orvessa::framework::bmp {

enum class Compression { kNone, kRle8, kRle4, kBitfields };

// What the file and info headers (Windows v3 to v5, OS/2 v1 and v2) say about the pixels,
// checked against the file's length and the picture limits.
struct BmpHeader {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  Compression compression = Compression::kNone;
  // Red, green and blue masks; for 16 and 32 bits without bitfields the format's defaults.
  std::array<uint32_t, 3> masks{};
  // 256 entries for indexed pictures; entries the file lacks are black.
  std::array<uint32_t, 256> palette{};
  size_t pixelOffset = 0;
};

// True when the bytes start like a BMP file ("BM", or an OS/2 bitmap array "BA").
bool HasBmpMagic(std::span<const uint8_t> bytes);

std::optional<BmpHeader> ParseBmpHeader(std::span<const uint8_t> bytes);

}  // namespace orvessa::framework::bmp

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The layout of a PNG file, shared by the framework's writer and the kit's reader.
namespace orvessa::framework::png {

inline constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Every chunk is its data's length (4 bytes, big-endian), its type (4 letters), the data and a
// CRC-32 of type and data (4 bytes, big-endian).
inline constexpr std::size_t kChunkOverhead = 12;
inline constexpr uint32_t kMaxChunkLength = 0x7fffffffu;

// IHDR: width, height (4 bytes each), bit depth, colour type, compression, filter and
// interlace method (1 byte each).
inline constexpr std::size_t kHeaderBytes = 13;

enum ColourType : uint8_t {
  kColourGrey = 0,
  kColourRgb = 2,
  kColourPalette = 3,
  kColourGreyAlpha = 4,
  kColourRgbAlpha = 6,
};

}  // namespace orvessa::framework::png

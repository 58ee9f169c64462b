#pragma once

#include <cstddef>
#include <cstdint>

// What the PICT reader and writer both need to know of the format.
namespace orvessa::framework::pict {

// The file header that precedes the picture, which no reader looks at.
inline constexpr size_t kFileHeaderSize = 512;

enum Opcode : uint16_t {
  kClipRegion = 0x0001,
  kVersion = 0x0011,
  kBitsRect = 0x0090,
  kBitsRegion = 0x0091,
  kPackBitsRect = 0x0098,
  kPackBitsRegion = 0x0099,
  kDirectBitsRect = 0x009a,
  kDirectBitsRegion = 0x009b,
  kEndOfPicture = 0x00ff,
  kHeader = 0x0c00,
  kCompressedQuickTime = 0x8200,
  kUncompressedQuickTime = 0x8201,
};

// The version 2 picture's version opcode's data, and its extended header's version.
inline constexpr uint16_t kVersion2 = 0x02ff;
inline constexpr int16_t kExtendedHeaderVersion = -2;

// The high bit of rowBytes marks a PixMap; the next one is a flag too, so a row may hold at most
// kLargestRowBytes bytes.
inline constexpr uint16_t kPixMapFlag = 0x8000;
inline constexpr int kLargestRowBytes = 0x3fff;

enum PackType : uint16_t {
  kDefaultPacking = 0,
  kUnpacked = 1,
  kWithoutPadByte = 2,
  kByWords = 3,
  kByComponent = 4,
};

// Rows of fewer bytes are stored unpacked whatever the pack type says.
inline constexpr int kShortestPackedRow = 8;
// A packed row's length is a byte for rows of up to this many bytes, a word for longer ones.
inline constexpr int kLongestRowWithByteCount = 250;

}  // namespace orvessa::framework::pict

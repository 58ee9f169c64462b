#pragma once

#include <cstdint>

#include "framework/byte_reader.h"

namespace orvessa::framework::pict {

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
};

// Steps over the data of an opcode that the reader does not draw, with the length the format
// gives it: fixed, or read from the data. False when the data is cut short.
bool SkipOpcodeData(uint16_t opcode, ByteReader& r);

// Steps over a region or polygon: a length word that counts itself, then the rest.
bool SkipSizedShape(ByteReader& r);

}  // namespace orvessa::framework::pict

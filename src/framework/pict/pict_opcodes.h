#pragma once

#include <cstdint>

#include "framework/byte_reader.h"

namespace orvessa::framework::pict {

// Steps over the data of an opcode that the reader does not draw, with the length the format
// gives it: fixed, or read from the data. False when the data is cut short.
bool SkipOpcodeData(uint16_t opcode, ByteReader& r);

// Steps over a region or polygon: a length word that counts itself, then the rest.
bool SkipSizedShape(ByteReader& r);

}  // namespace orvessa::framework::pict

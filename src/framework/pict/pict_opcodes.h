#pragma once

#include <cstdint>

#include "framework/byte_reader.h"

namespace orvessa::framework::pict {

// Steps over the data of an opcode that the reader does not draw, with the length the format
// gives it: fixed, or read from the data. False when the data is cut short. version is the
// picture's: 1 (byte opcodes) or 2 (word opcodes at even positions).
bool SkipOpcodeData(uint16_t opcode, int version, ByteReader& r);

// True when the bytes at r begin opcodes that the format defines, not ones it reserves, each
// with its data inside the file: where a picture's next opcode may stand.
bool DefinedOpcodeFollows(ByteReader r, int version);

// Steps over a region or polygon: a length word that counts itself, then the rest.
bool SkipSizedShape(ByteReader& r);

}  // namespace orvessa::framework::pict

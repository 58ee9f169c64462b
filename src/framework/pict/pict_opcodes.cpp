#include "framework/pict/pict_opcodes.h"

#include "framework/pict/pict_format.h"
#include "framework/pict/pict_pixmap.h"

namespace orvessa::framework::pict {

namespace {

enum PatternType : uint16_t { kColourPattern = 1, kDitherPattern = 2 };

bool SkipWordCounted(ByteReader& r) {
  r.Skip(r.U16BE());
  return r.Ok();
}

bool SkipLongCounted(ByteReader& r) {
  r.Skip(r.U32BE());
  return r.Ok();
}

bool SkipText(ByteReader& r, size_t before) {
  r.Skip(before);
  r.Skip(r.U8());
  return r.Ok();
}

// A pixel pattern: an old-style 8x8 pattern, then for a colour pattern a whole PixMap with its
// colour table and pixel data, or for a dithered one an RGB colour.
bool SkipPixelPattern(ByteReader& r, int version) {
  const uint16_t type = r.U16BE();
  r.Skip(8);
  if (type == kDitherPattern) {
    r.Skip(6);
  } else if (type == kColourPattern) {
    r.Skip(4);  // base address
    auto layout = ReadPixMapLayout(r);
    if (!layout || !ReadColourTable(r, *layout)) return false;
    if (!ReadPixelRows(r, *layout, true, version, [](int, const PixelRows&) {})) return false;
  }
  return r.Ok();
}

// The length of an opcode's data where the format fixes it; -1 where the data says it.
int FixedLength(uint16_t op) {
  if (op >= 0x0100 && op <= 0x7fff) return (op >> 8) * 2;
  if (op >= 0x8000 && op <= 0x80ff) return 0;
  if (op >= 0x00b0 && op <= 0x00cf) return 0;
  if (op >= 0x0030 && op <= 0x008f) {
    static constexpr int kShapeLengths[] = {8, 0, 8, 0, 8, 0, 12, 4, -1, 0, -1, 0};
    return kShapeLengths[(op - 0x30) / 8];
  }
  switch (op) {
    case 0x00:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x1c:
    case 0x1e:
    case 0xff:
      return 0;
    case 0x11:
    case 0x04:
      return 1;
    case 0x03:
    case 0x05:
    case 0x08:
    case 0x0d:
    case 0x15:
    case 0x16:
    case 0x23:
    case 0xa0:
      return 2;
    case 0x06:
    case 0x07:
    case 0x0b:
    case 0x0c:
    case 0x0e:
    case 0x0f:
    case 0x21:
      return 4;
    case 0x1a:
    case 0x1b:
    case 0x1d:
    case 0x1f:
    case 0x22:
      return 6;
    case 0x02:
    case 0x09:
    case 0x0a:
    case 0x10:
    case 0x20:
      return 8;
    default:
      return -1;
  }
}

bool IsDefinedOpcode(uint16_t op) {
  if (op == kHeader || op == kCompressedQuickTime || op == kUncompressedQuickTime) return true;
  if (op > kEndOfPicture) return false;
  // The shapes come in groups of eight opcodes, of which the last three are reserved.
  if (op >= 0x30 && op <= 0x8f) return (op & 7) <= 4;
  if ((op >= 0x17 && op <= 0x19) || (op >= 0x24 && op <= 0x27) || op == 0x2f ||
      (op >= 0x92 && op <= 0x97) || (op >= 0x9c && op <= 0x9f)) {
    return false;
  }
  return op <= 0xa1 || op == kEndOfPicture;
}

bool HasPixelData(uint16_t op) {
  return (op >= kBitsRect && op <= kDirectBitsRegion) || (op >= 0x12 && op <= 0x14) ||
         op == kCompressedQuickTime || op == kUncompressedQuickTime;
}

}  // namespace

bool DefinedOpcodeFollows(ByteReader r, int version) {
  // A reading that stops inside other data lands on a defined opcode now and then; a few in a
  // row, each with its data inside the file, it does not. Opcodes with pixel data, which only
  // a reading of their own can step over, and the end end the check.
  constexpr int kOpcodesChecked = 4;
  for (int i = 0; i < kOpcodesChecked; ++i) {
    if (version != 1) r.SkipToEven();
    const uint16_t op = version == 1 ? r.U8() : r.U16BE();
    if (!r.Ok() || !IsDefinedOpcode(op)) return false;
    if (op == kEndOfPicture || HasPixelData(op)) return true;
    if (!SkipOpcodeData(op, version, r)) return false;
  }
  return true;
}

bool SkipSizedShape(ByteReader& r) {
  const uint16_t length = r.U16BE();
  if (length < 2) return false;
  r.Skip(length - 2);
  return r.Ok();
}

bool SkipOpcodeData(uint16_t op, int version, ByteReader& r) {
  if (const int length = FixedLength(op); length >= 0) {
    r.Skip(length);
    return r.Ok();
  }
  if (op >= 0x8100 || (op >= 0xd0 && op <= 0xfe)) return SkipLongCounted(r);
  if ((op >= 0x24 && op <= 0x27) || (op >= 0x2c && op <= 0x2f) || (op >= 0x92 && op <= 0x97) ||
      (op >= 0x9c && op <= 0x9f) || (op >= 0xa2 && op <= 0xaf)) {
    return SkipWordCounted(r);
  }
  if ((op >= 0x70 && op <= 0x77) || (op >= 0x80 && op <= 0x87) || op == kClipRegion) {
    return SkipSizedShape(r);
  }
  switch (op) {
    case 0x12:
    case 0x13:
    case 0x14:
      return SkipPixelPattern(r, version);
    case 0x28:
      return SkipText(r, 4);
    case 0x29:
    case 0x2a:
      return SkipText(r, 1);
    case 0x2b:
      return SkipText(r, 2);
    case 0xa1:
      r.Skip(2);  // kind
      return SkipWordCounted(r);
    default:
      return false;  // the raster opcodes, which the reader draws itself
  }
}

}  // namespace orvessa::framework::pict

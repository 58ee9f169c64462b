#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "framework/byte_reader.h"
#include "framework/pict/pict_rect.h"

namespace orvessa::framework::pict {

// The layout of a BitMap or PixMap's pixel data as a picture stores it.
struct PixMapLayout {
  bool isPixMap = false;  // else a 1-bit BitMap: set bits are black
  int rowBytes = 0;
  PictRect bounds;
  int packType = 0;
  int pixelSize = 1;
  int cmpCount = 1;
  std::array<uint32_t, 256> colours{};  // for indexed pixels; entries not given are black
  std::bitset<256> given;               // the entries the colour table gave
};

// Reads rowBytes, bounds and, for a PixMap, its fields; from rowBytes on when the caller has
// read the base address of a direct PixMap already. Null for a layout that cannot be decoded,
// such as one whose rows are too short for its bounds.
std::optional<PixMapLayout> ReadPixMapLayout(ByteReader& r);

// Reads a colour table into layout.colours; false when it is cut short.
bool ReadColourTable(ByteReader& r, PixMapLayout& layout);

// How a row is stored: as it lies in memory, or packed after its length in a byte or a word.
enum class RowStorage { kUnpacked, kByteCounted, kWordCounted };

// One row of pixel data at a time, taken from the reader, whose pixels can then be looked up.
class PixelRows {
 public:
  PixelRows(const PixMapLayout& layout, RowStorage storage);

  // Takes the next row; false when it is cut short or its packed data does not make exactly
  // one row. The work is bounded by the bytes the row takes from the reader, which for a packed
  // row are at most twice the row's length.
  bool Next(ByteReader& r);
  // The colour of pixel x (0 = bounds.left) of the row taken last.
  uint32_t ColourAt(int x) const;
  // False when an indexed pixel of the row taken last names an entry the colour table did not
  // give: data no writer meant as this row.
  bool IndicesInTable() const;

 private:
  enum class PixelForm { kBitMap, kIndexed, kDirect16, kPlanar, kWithoutPadByte, kInterleaved32 };

  const PixMapLayout& layout_;
  RowStorage storage_;
  PixelForm form_;
  size_t length_;  // of the row as it lies in memory
  std::vector<uint8_t> unpacked_;
  const uint8_t* row_ = nullptr;
};

// The bytes that row readings on this thread have taken from their readers so far, each attempt
// at each storage counted: the work spent on rows, which a test can hold against a file's size.
uint64_t RowBytesTakenOnThisThread();

// Reads the pixel data of a pixmap, handing each row to takeRow (y, 0 = bounds.top). packed is
// false for data that is never packed (BitsRect); version is the picture's, whose opcodes follow
// the rows. The rows are read as the format documents their storage; another storage is tried
// only where that reading cannot be right: a row is cut short or not whole, a pixel names a
// colour the table does not hold, or what follows the rows does not begin a defined opcode. Rows a
// failed reading handed on are handed on again. Each reading's work is bounded by the rows it
// makes, so a second one costs no more than the bytes the first would have made into rows. False
// when no reading makes every row whole.
bool ReadPixelRows(ByteReader& r, const PixMapLayout& layout, bool packed, int version,
                   const std::function<void(int y, const PixelRows& row)>& takeRow);

}  // namespace orvessa::framework::pict

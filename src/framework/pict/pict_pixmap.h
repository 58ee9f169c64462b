#pragma once

#include <array>
#include <cstdint>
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
};

// Reads rowBytes, bounds and, for a PixMap, its fields; from rowBytes on when the caller has
// read the base address of a direct PixMap already. Null for a layout that cannot be decoded.
std::optional<PixMapLayout> ReadPixMapLayout(ByteReader& r);

// Reads a colour table into layout.colours; false when it is cut short.
bool ReadColourTable(ByteReader& r, PixMapLayout& layout);

// Takes the rows of pixel data one after another from the reader and turns each into colours.
// packed is false for data that is never packed (BitsRect); short rows are always unpacked.
class PixelRows {
 public:
  PixelRows(const PixMapLayout& layout, bool packed);

  // The next row's colours, bounds.Width() of them; false when the data is cut short.
  bool Next(ByteReader& r, std::span<uint32_t> colours);

 private:
  bool ReadRaw(ByteReader& r);

  const PixMapLayout& layout_;
  bool packed_;
  bool planar_ = false;
  std::vector<uint8_t> raw_;
};

}  // namespace orvessa::framework::pict

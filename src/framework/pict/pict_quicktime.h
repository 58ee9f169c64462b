#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvessa::framework::pict {

// The JPEG data of a QuickTime-compressed picture opcode, and where its matrix puts it.
struct QuickTimeJpeg {
  std::span<const uint8_t> jpeg;
  bool placed = false;  // false when the matrix was unusable: the frame's corner, unscaled
  double left = 0;
  double top = 0;
  double scaleX = 1;
  double scaleY = 1;
};

// Finds the JPEG inside the data of opcode 0x8200 (after its length): through the image
// description when it is sound, else by the JPEG start marker. Null when there is none.
std::optional<QuickTimeJpeg> FindQuickTimeJpeg(std::span<const uint8_t> data);

}  // namespace orvessa::framework::pict

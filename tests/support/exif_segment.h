#pragma once

#include <cstdint>
#include <vector>

namespace orvessa::test {

// The fields of the TIFF structure inside an "Exif" segment, damaged at will.
struct ExifFields {
  bool bigEndian = false;
  uint32_t ifdOffset = 8;
  unsigned entryCount = 1;
  unsigned type = 3;
  unsigned orientation = 1;
};

// An "Exif" APP1 segment whose IFD0 holds one Orientation entry.
std::vector<uint8_t> ExifSegment(const ExifFields& fields);

// The JPEG with the segments put right after its start marker.
std::vector<uint8_t> WithSegments(const std::vector<uint8_t>& jpeg,
                                  const std::vector<uint8_t>& segments);

}  // namespace orvessa::test

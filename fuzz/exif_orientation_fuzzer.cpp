/*
 * Fuzzes ExifOrientation, aborting whenever any input yields a value outside 1 to 8.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/jpeg/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int orientation = orvessa::kit::ExifOrientation({data, size});
  if (orientation < 1 || orientation > 8) std::abort();
  return 0;
}

#include <cstddef>
#include <cstdint>

#include "kit/tiff/tiff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvessa::kit::ReadTiff({data, size}, false);
  return 0;
}

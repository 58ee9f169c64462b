#include <cstddef>
#include <cstdint>

#include "framework/jpeg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvessa::framework::ReadJpeg({data, size});
  return 0;
}

#include <cstddef>
#include <cstdint>

#include "framework/bmp/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvessa::framework::ReadBmp({data, size});
  return 0;
}

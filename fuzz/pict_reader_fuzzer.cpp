/*
 * Passes arbitrary bytes to the PICT reader and discards the result.
 */
#include <cstddef>
#include <cstdint>

#include "framework/pict/pict_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvessa::framework::ReadPict({data, size});
  return 0;
}

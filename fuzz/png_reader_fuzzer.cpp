#include <cstddef>
#include <cstdint>

#include "kit/png/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvessa::kit::ReadPng({data, size}, 0.0f, false);
  orvessa::kit::ReadPng({data, size}, 2.2f, true);
  return 0;
}

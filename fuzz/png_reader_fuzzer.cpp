#include <cstddef>
#include <cstdint>

#include "kit/png/png_reader.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orvessa::fuzz::MemoryFile file({data, size});
  if (file.Item().IsNil()) return 0;
  orvessa::kit::ReadPngFile(file.Item(), 0.0f, false);
  orvessa::kit::ReadPngFile(file.Item(), 2.2f, true);
  return 0;
}

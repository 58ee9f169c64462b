#include <cstddef>
#include <cstdint>

#include "kit/tiff/tiff_reader.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orvessa::fuzz::MemoryFile file({data, size});
  if (!file.Item().IsNil()) orvessa::kit::ReadTiffFile(file.Item(), false);
  return 0;
}

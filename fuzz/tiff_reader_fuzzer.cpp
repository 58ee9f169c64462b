#include <cstddef>
#include <cstdint>

#include "framework/codec_diagnostics.h"
#include "kit/tiff/tiff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The diagnostics format libtiff's messages, whose arguments come from the file.
  orvessa::framework::CodecDiagnostics diagnostics;
  orvessa::kit::ReadTiff({data, size}, false, &diagnostics);
  return 0;
}

/*
 * Feeds arbitrary bytes to the JPEG decoder with diagnostics attached; the decoded result is
 * discarded.
 */
#include <cstddef>
#include <cstdint>

#include "framework/codec_diagnostics.h"
#include "framework/jpeg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvessa::framework::CodecDiagnostics diagnostics;
  orvessa::framework::ReadJpeg({data, size}, &diagnostics);
  return 0;
}

/*
 * Runs the PNG reader twice on each input: once with 0.0, false and diagnostics, and once with 2.2
 * and true.
 */
#include <cstddef>
#include <cstdint>

#include "framework/codec_diagnostics.h"
#include "kit/png/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvessa::framework::CodecDiagnostics diagnostics;
  orvessa::kit::ReadPng({data, size}, 0.0f, false, &diagnostics);
  orvessa::kit::ReadPng({data, size}, 2.2f, true);
  return 0;
}

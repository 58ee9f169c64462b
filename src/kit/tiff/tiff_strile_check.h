#pragma once

#include <tiffio.h>

#include <cstdint>

#include "framework/codec_diagnostics.h"

namespace orvessa::kit {

// Whether the current directory's strips or tiles can hold the picture it declares, checked
// before any pixel memory is taken: each one present and inside the file; uncompressed, each
// large enough for its pixels; compressed by a method whose best ratio is known, all of them
// together large enough for the picture at that ratio. A few bytes declaring a gigapixel are
// refused here instead of after allocating and filling it.
bool StrilesCanHoldThePicture(TIFF* tif, uint64_t fileSize,
                              framework::CodecDiagnostics* diagnostics);

}  // namespace orvessa::kit

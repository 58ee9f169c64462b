#pragma once

#include <tiffio.h>

#include <cstdint>

#include "framework/codec_diagnostics.h"

namespace orvessa::kit {

// How many planes of the current directory a decoder may read: 1 for samples stored together;
// for planes stored apart, those of the colours (1 for grey or palette, 4 for CMYK, else 3) and
// of the first extra sample, never those of further extra samples.
uint16_t PlanesDecoded(TIFF* tif);

// Whether the current directory's strips or tiles can hold the picture it declares, checked
// before any pixel memory is taken, over the strips or tiles of the planes decoded: each one
// present and inside the file; uncompressed, each large enough for its pixels; all of them
// together no larger than the picture needs (framework::DecodedBytesWithinLimits); compressed by
// a method whose best ratio is known, the bytes they cover (shared bytes once) large enough for
// the picture at that ratio. A few bytes declaring a gigapixel, or a huge tile or many samples for
// a small picture, are refused here instead of after allocating and filling their buffers.
bool StrilesCanHoldThePicture(TIFF* tif, uint64_t fileSize,
                              framework::CodecDiagnostics* diagnostics);

}  // namespace orvessa::kit

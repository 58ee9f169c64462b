#pragma once

#include <tiffio.h>

#include "framework/codec_diagnostics.h"
#include "framework/picture.h"

namespace orvessa::kit {

// True for the samples that libtiff's RGBA conversion does not take: grey or RGB of 32-bit
// floating point, 32-bit integers, signed 16-bit integers or 9 to 15 bits; CMYK of 9 to 16 bits,
// or of 8 bits with extra samples in planes of their own.
bool NeedsOwnSampleDecoding(TIFF* tif);

// The current directory's picture from such samples, as stored (not yet upright). Floating-
// point samples are clamped to 0..1, scaled by 255 and rounded; integer samples are mapped from
// their type's whole range (signed ones from their most negative value up) to 0..255, rounded.
// CMYK inks, once at 8 bits, become colour as libtiff turns 8-bit inks into colour. Extra
// samples such as alpha are dropped. Null when a strip or tile cannot be read.
framework::Picture DecodeOwnSamples(TIFF* tif, framework::CodecDiagnostics* diagnostics);

}  // namespace orvessa::kit

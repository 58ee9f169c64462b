#pragma once

#include <tiffio.h>

#include "framework/codec_diagnostics.h"
#include "framework/picture.h"

namespace orvessa::kit {

// True for the grey and RGB samples that libtiff's RGBA conversion does not take: 32-bit
// floating point, 32-bit integers and signed 16-bit integers.
bool HasWideSamples(TIFF* tif);

// The current directory's picture from such samples, as stored (not yet upright). Floating-
// point samples are clamped to 0..1, scaled by 255 and rounded; integer samples are mapped from
// their type's whole range (signed ones from their most negative value up) to 0..255, rounded.
// Extra samples such as alpha are dropped. Null when a strip or tile cannot be read.
framework::Picture DecodeWideSamples(TIFF* tif, framework::CodecDiagnostics* diagnostics);

}  // namespace orvessa::kit

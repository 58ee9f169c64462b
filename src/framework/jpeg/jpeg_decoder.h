#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/byte_stream.h"
#include "framework/codec_diagnostics.h"
#include "framework/picture.h"
#include "framework/size_hint.h"

namespace orvessa::framework {

// Decodes a whole JPEG held in memory (baseline, progressive, arithmetic; grey, YCbCr, RGB,
// CMYK and YCCK) into a picture as it was stored, without applying any EXIF orientation.
// Null for anything it cannot decode, a file cut short or with damaged picture data included: no
// partial picture is returned. Where the data of an arithmetic-coded scan ends before its picture
// does, DecodeWatch tells a cut file from a whole one. libjpeg's own messages are never printed;
// the first one that ended the decoding goes to `diagnostics` when given. Given a hint (its sizes
// as stored), it decodes at the smallest of 1/8, 1/4 and 1/2 whose result is still at least the
// hinted size and whose padded last column and row weigh little in the resized picture, and records
// the full size in the picture (Picture::FullSize); at full scale when the hint asks for more than
// half, when no scale is faithful, or for a picture under 32 pixels on a side. The hint is asked
// once, when the decoder has read every segment before the first scan and no pixel yet.
Picture ReadJpeg(std::span<const uint8_t> bytes, CodecDiagnostics* diagnostics = nullptr,
                 const SizeHint& hint = {});

// The same, reading the JPEG from a stream a buffer at a time.
Picture ReadJpeg(const ByteStream& stream, CodecDiagnostics* diagnostics = nullptr,
                 const SizeHint& hint = {});

}  // namespace orvessa::framework

#pragma once

#include <cstdint>
#include <span>

#include "framework/codec_diagnostics.h"
#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::kit {

// The picture of a PNG file of any colour type, bit depth and interlace method, or null when
// the bytes cannot be read whole.
//
// - 16-bit samples are rounded to 8 bits; palette and grey pictures come out as RGB.
// - Alpha and tRNS transparency are dropped, never composited: every pixel keeps the colour
//   the file stores for it (the kit's mask is not combined into the picture).
// - gamma 0.0 (or below) reads the samples as stored. A positive gamma is the display's
//   exponent: the samples are corrected from the file's gAMA (1/2.2 when it has none) to it.
// - allowDamaged false: a CRC error in any chunk, a bad zlib checksum (Adler-32), data after
//   the image's end or a missing IEND make the read fail. allowDamaged true takes CRC and
//   Adler-32 errors as they come; a truncated file fails either way.
// - A picture wider or taller than kMaxPictureSide, or larger than kMaxPicturePixels, fails
//   before any pixel memory is taken. libpng never prints; its errors give null, and the first
//   one's message goes to `diagnostics` when given.
framework::Picture ReadPng(std::span<const uint8_t> bytes, float gamma = 0.0f,
                           bool allowDamaged = false,
                           framework::CodecDiagnostics* diagnostics = nullptr);

// Folderitem.OpenAsPNGMBS: ReadPng of the file's bytes; null when the file cannot be read. A nil
// file raises NilObjectException, as any call on a nil FolderItem does.
framework::Picture ReadPngFile(const framework::FolderItem& file, float gamma = 0.0f,
                               bool allowDamaged = false);

}  // namespace orvessa::kit

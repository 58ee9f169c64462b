#pragma once

#include <cstdint>
#include <span>

#include "framework/codec_diagnostics.h"
#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::kit {

// The first page of a TIFF file, upright as its Orientation tag says.
// Strips or tiles, every compression the installed libtiff decodes; palette, grey, RGB, CMYK,
// YCbCr, CIE Lab and LogLuv; 1 to 16 bits per sample, and grey or RGB of 32-bit floating-point
// or integer samples or signed 16-bit ones (see DecodeOwnSamples). The colour samples are taken as
// stored: an alpha channel is dropped, never composited. Null for anything unreadable, for a
// damaged directory chain (such as a loop), and when headerOnly asks for no pixels. libtiff never
// prints; the first reason for a refusal goes to `diagnostics` when given.
framework::Picture ReadTiff(std::span<const uint8_t> bytes, bool headerOnly,
                            framework::CodecDiagnostics* diagnostics = nullptr);

// Folderitem.OpenAsTiffMBS: ReadTiff of the file's bytes; null when the file cannot be read.
framework::Picture ReadTiffFile(const framework::FolderItem& file, bool headerOnly);

}  // namespace orvessa::kit

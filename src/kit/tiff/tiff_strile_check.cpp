#include "kit/tiff/tiff_strile_check.h"

#include <algorithm>

namespace orvessa::kit {

namespace {

// The most raw bytes one stored byte can become under each method, where that is bounded:
// PackBits repeats one byte 128 times in two, one LZW code of 9 to 12 bits stands for at most
// 4,096 bytes, deflate packs no tighter than 1032 to 1. 0: no bound known (fax, JPEG, zstd...).
uint64_t BestRatio(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;
    case COMPRESSION_LZW:
      return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      return 1032;
    default:
      return 0;
  }
}

bool Refuse(framework::CodecDiagnostics* diagnostics, const char* reason) {
  if (diagnostics) diagnostics->Note(reason);
  return false;
}

}  // namespace

bool StrilesCanHoldThePicture(TIFF* tif, uint64_t fileSize,
                              framework::CodecDiagnostics* diagnostics) {
  const bool tiled = TIFFIsTiled(tif);
  const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  if (count == 0) return Refuse(diagnostics, "no strips or tiles");
  uint32_t height = 0;
  uint32_t rowsPerStrip = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t samples = 1;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, std::max<uint32_t>(height, 1));
  const uint32_t planes = planar == PLANARCONFIG_SEPARATE ? std::max<uint16_t>(samples, 1) : 1;
  const uint32_t perPlane = std::max<uint32_t>(count / planes, 1);
  const uint64_t ratio = BestRatio(compression);

  uint64_t stored = 0;
  uint64_t raw = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
    const uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &error);
    if (error || bytes == 0 || offset > fileSize || bytes > fileSize - offset) {
      return Refuse(diagnostics, "strip or tile missing or outside the file");
    }
    uint64_t expected = 0;
    if (tiled) {
      expected = TIFFTileSize64(tif);
    } else {
      const uint64_t firstRow = uint64_t{i % perPlane} * rowsPerStrip;
      const uint64_t rows =
          firstRow < height ? std::min<uint64_t>(rowsPerStrip, height - firstRow) : 0;
      expected = TIFFVStripSize64(tif, static_cast<uint32_t>(rows));
    }
    if (ratio == 1 && bytes < expected) return Refuse(diagnostics, "strip or tile too short");
    stored += bytes;
    raw += expected;
  }
  if (ratio > 1 && stored < raw / ratio) {
    return Refuse(diagnostics, "strips or tiles too small for the picture");
  }
  return true;
}

}  // namespace orvessa::kit

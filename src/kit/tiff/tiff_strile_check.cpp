#include "kit/tiff/tiff_strile_check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/picture_limits.h"

namespace orvessa::kit {

namespace {

// The most raw bytes one stored byte can become under each method, where that is bounded:
// PackBits repeats one byte 128 times in two, one LZW code of 9 to 12 bits stands for at most
// 4,096 bytes, deflate packs no tighter than 1032 to 1. A zstd block of 4 bytes (a run) stands for
// at most 128 KiB. An LZMA match of at most 273 bytes takes at least 14 of its coder's decisions,
// none of which costs less than 0.022 bits: about 7,000 to 1, rounded up. 0: no bound known (fax,
// JPEG...).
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
    case COMPRESSION_LZMA:
      return 8192;
    case COMPRESSION_ZSTD:
      return 32768;
    default:
      return 0;
  }
}

bool Refuse(framework::CodecDiagnostics* diagnostics, const char* reason) {
  if (diagnostics) diagnostics->Note(reason);
  return false;
}

// How many bytes of the file the given ranges cover, each byte once however many ranges share it.
uint64_t BytesCovered(std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
  std::sort(ranges.begin(), ranges.end());
  uint64_t covered = 0;
  uint64_t reached = 0;
  for (const auto& [start, end] : ranges) {
    if (end <= reached) continue;
    covered += end - std::max(start, reached);
    reached = end;
  }
  return covered;
}

}  // namespace

uint16_t PlanesDecoded(TIFF* tif) {
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t samples = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  if (planar != PLANARCONFIG_SEPARATE) return 1;
  uint16_t colours = 3;
  if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
      photometric == PHOTOMETRIC_PALETTE) {
    colours = 1;
  } else if (photometric == PHOTOMETRIC_SEPARATED) {
    colours = 4;
  }
  // libtiff's RGBA conversion reads the first extra sample's plane as alpha, even unasked.
  return std::clamp<uint16_t>(samples, 1, colours + 1);
}

bool StrilesCanHoldThePicture(TIFF* tif, uint64_t fileSize,
                              framework::CodecDiagnostics* diagnostics) {
  const bool tiled = TIFFIsTiled(tif);
  const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  if (count == 0) return Refuse(diagnostics, "no strips or tiles");
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t rowsPerStrip = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t samples = 1;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (tiled) {
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
    // Tile sides are multiples of 16; no picture within the limits needs one past this.
    constexpr uint32_t kLongestTileSide = (framework::kMaxPictureSide + 15) / 16 * 16;
    if (tileWidth > kLongestTileSide || tileLength > kLongestTileSide)
      return Refuse(diagnostics, "tiles larger than any picture");
  }
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, std::max<uint32_t>(height, 1));
  const uint32_t planes = planar == PLANARCONFIG_SEPARATE ? std::max<uint16_t>(samples, 1) : 1;
  const uint32_t perPlane = std::max<uint32_t>(count / planes, 1);
  // Only the striles of the planes a decoder reads count: further extra samples in planes of
  // their own are never decoded.
  const uint32_t used = std::min<uint64_t>(count, uint64_t{perPlane} * PlanesDecoded(tif));
  const uint64_t ratio = BestRatio(compression);

  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  uint64_t raw = 0;
  for (uint32_t i = 0; i < used; ++i) {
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
    ranges.emplace_back(offset, offset + bytes);
    raw += expected;
    // Checked as it grows, so that the sum cannot wrap.
    if (expected == 0 || !framework::DecodedBytesWithinLimits(width, height, raw))
      return Refuse(diagnostics, "strips or tiles larger than the picture needs");
  }
  // Striles that share bytes each decode them again: together they give no more than the bytes
  // they cover allow, however large the sum of their counts.
  if (ratio > 1 && BytesCovered(ranges) < raw / ratio) {
    return Refuse(diagnostics, "strips or tiles too small for the picture");
  }
  return true;
}

}  // namespace orvessa::kit

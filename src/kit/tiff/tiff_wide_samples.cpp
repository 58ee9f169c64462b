/*
 * Decodes grey or RGB TIFF samples of 32-bit float, 32-bit integer or signed 16-bit integer into
 * an 8-bit picture. LayoutOf gathers the directory's tags into a SampleLayout, and LevelFor picks
 * the converter for that sample format and width. ForEachRow then walks strips or tiles and hands
 * each stored row of each colour plane to a callback, which writes into the picture's rows.
 * HasWideSamples and DecodeWideSamples apply the same test, so any directory one accepts the other
 * will try to decode.
 */
#include "kit/tiff/tiff_wide_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace orvessa::kit {

namespace {

// The tags decoding depends on; width and height stay 0 when their tags are absent.
struct SampleLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 0;
  uint16_t format = SAMPLEFORMAT_UINT;
  uint16_t samples = 1;  // per pixel, extra samples included
  uint16_t colours = 1;  // 1 grey, 3 RGB
  bool separatePlanes = false;
};

SampleLayout LayoutOf(TIFF* tif) {
  SampleLayout layout;
  uint16_t photometric = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &layout.format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;
  // Only RGB and min-is-black are decoded; min-is-white, palette and every other photometric give
  // 0, which both entry points refuse.
  layout.colours = photometric == PHOTOMETRIC_RGB          ? 3
                   : photometric == PHOTOMETRIC_MINISBLACK ? 1
                                                           : 0;
  return layout;
}

// Clamps a floating-point sample to 0..1 before scaling: 0.5 gives 127.5, which lround takes to
// 128; 2.0 gives 255; zero, negatives and NaN give 0.
uint8_t FromUnit(double value) {
  if (!(value > 0.0)) return 0;  // NaN too
  return static_cast<uint8_t>(std::lround(std::min(value, 1.0) * 255.0));
}

// The sample at `at` of one stored row, as 0..255.
template <typename T>
uint8_t Level(const uint8_t* at) {
  // Copied out rather than cast, since a row's bytes need not be aligned for T.
  T value;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::is_floating_point_v<T>) {
    return FromUnit(value);
  } else {
    // Maps the type's whole range linearly onto 0..255: for int16_t lowest is -32768 and span
    // 65535, so -32768 gives 0, 32767 gives 255, and 0 gives 32768*255/65535, about 127.5, rounded
    // to 128.
    const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    const double span = static_cast<double>(std::numeric_limits<T>::max()) - lowest;
    return static_cast<uint8_t>(std::lround((static_cast<double>(value) - lowest) * 255.0 / span));
  }
}

using LevelFunction = uint8_t (*)(const uint8_t*);

// Only these four format and width pairs have a converter; any other, such as 16-bit unsigned or
// 64-bit float, gives null and the directory is not taken as wide.
LevelFunction LevelFor(const SampleLayout& layout) {
  if (layout.format == SAMPLEFORMAT_IEEEFP && layout.bits == 32) return &Level<float>;
  if (layout.format == SAMPLEFORMAT_INT && layout.bits == 16) return &Level<int16_t>;
  if (layout.format == SAMPLEFORMAT_INT && layout.bits == 32) return &Level<int32_t>;
  if (layout.format == SAMPLEFORMAT_UINT && layout.bits == 32) return &Level<uint32_t>;
  return nullptr;
}

// Reads the stored rows band by band (a strip's row, or a row of tiles) and hands each row of
// one plane to `take` as (row, plane, samples of that row).
template <typename Take>
bool ForEachRow(TIFF* tif, const SampleLayout& layout, Take take) {
  // Planes of extra samples are never decoded: their work would be thrown away.
  const uint32_t planes = layout.separatePlanes ? layout.colours : 1;
  // LevelFor admits only 16- and 32-bit samples, so this is 2 or 4.
  const size_t bytesPerSample = layout.bits / 8;
  // With separate planes a stored row holds one sample per pixel; otherwise it holds every sample
  // of each pixel, extra ones included, e.g. 4 for RGBA.
  const size_t rowSamples = size_t{layout.width} * (layout.separatePlanes ? 1 : layout.samples);
  if (!TIFFIsTiled(tif)) {
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize64(tif)));
    // Refuses when libtiff's scanline is shorter than the samples the callback will read from it.
    if (row.size() < rowSamples * bytesPerSample) return false;
    // Plane-major order: every row of plane 0 is handed over before any row of plane 1, so the
    // callback must keep the channels earlier planes wrote.
    for (uint32_t plane = 0; plane < planes; ++plane) {
      for (uint32_t y = 0; y < layout.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, static_cast<uint16_t>(plane)) < 0) return false;
        take(y, plane, row.data());
      }
    }
    return true;
  }
  uint32_t tileWidth = 0;
  uint32_t tileHeight = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
  const size_t tileBytes = static_cast<size_t>(TIFFTileSize64(tif));
  const size_t tileRowBytes = static_cast<size_t>(TIFFTileRowSize64(tif));
  if (tileWidth == 0 || tileHeight == 0 || tileRowBytes == 0) return false;
  std::vector<uint8_t> tile(tileBytes);
  // One full-width row of tiles, tileHeight rows tall, assembled before any of its rows is handed
  // on.
  std::vector<uint8_t> band(rowSamples * bytesPerSample * tileHeight);
  const size_t bandRowBytes = rowSamples * bytesPerSample;
  // Bytes one pixel takes in a tile row, and so also in a band row.
  const size_t pixelBytes = tileRowBytes / tileWidth;
  for (uint32_t plane = 0; plane < planes; ++plane) {
    for (uint32_t top = 0; top < layout.height; top += tileHeight) {
      for (uint32_t left = 0; left < layout.width; left += tileWidth) {
        if (TIFFReadTile(tif, tile.data(), left, top, 0, static_cast<uint16_t>(plane)) < 0)
          return false;
        // The right-most tile may reach past the picture's width; only its columns inside the
        // picture are copied.
        const size_t columns = std::min(tileWidth, layout.width - left);
        for (uint32_t r = 0; r < tileHeight; ++r) {
          std::memcpy(&band[r * bandRowBytes + left * pixelBytes], &tile[r * tileRowBytes],
                      columns * pixelBytes);
        }
      }
      // Tiles may also reach below the picture; rows past its height are copied into the band but
      // never handed on.
      for (uint32_t r = 0; r < tileHeight && top + r < layout.height; ++r)
        take(top + r, plane, &band[r * bandRowBytes]);
    }
  }
  return true;
}

}  // namespace

// Needs a decoded photometric, at least as many samples as colours, and a converter for the sample
// format and width.
bool HasWideSamples(TIFF* tif) {
  const SampleLayout layout = LayoutOf(tif);
  return layout.colours != 0 && layout.samples >= layout.colours && LevelFor(layout) != nullptr;
}

framework::Picture DecodeWideSamples(TIFF* tif, framework::CodecDiagnostics* diagnostics) {
  const SampleLayout layout = LayoutOf(tif);
  const LevelFunction level = LevelFor(layout);
  // Repeats HasWideSamples' test, so a call made without it still returns null instead of decoding
  // unsupported samples.
  if (!level || layout.colours == 0 || layout.samples < layout.colours) return {};
  framework::Picture picture(static_cast<int>(layout.width), static_cast<int>(layout.height));
  if (picture.IsNull()) return {};
  const size_t bytesPerSample = layout.bits / 8;
  // Grey goes into all three channels; RGB plane c into channel c (red highest).
  const auto take = [&](uint32_t y, uint32_t plane, const uint8_t* samples) {
    uint32_t* pixels = picture.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < layout.width; ++x) {
      uint32_t& pixel = pixels[x];
      if (layout.separatePlanes) {
        const uint8_t v = level(samples + x * bytesPerSample);
        if (layout.colours == 1) {
          pixel = framework::Rgb(v, v, v);
        } else {
          // Plane 0 goes to bits 16..23, plane 1 to 8..15 and plane 2 to 0..7; the other channels
          // stay as earlier planes left them, and the top byte is set to 0xff.
          const int shift = 16 - 8 * static_cast<int>(plane);
          pixel = (pixel & ~(0xffu << shift)) | 0xff000000u | uint32_t{v} << shift;
        }
      } else {
        // Pixel x starts x*samples*bytesPerSample bytes in: float RGBA takes 16 bytes per pixel,
        // and its alpha at offset 12 is never read.
        const uint8_t* at = samples + size_t{x} * layout.samples * bytesPerSample;
        const uint8_t r = level(at);
        pixel = layout.colours == 1
                    ? framework::Rgb(r, r, r)
                    : framework::Rgb(r, level(at + bytesPerSample), level(at + 2 * bytesPerSample));
      }
    }
  };
  // A failed read drops the partly filled picture and notes the reason when diagnostics is given.
  if (!ForEachRow(tif, layout, take)) {
    if (diagnostics) diagnostics->Note("samples could not be read");
    return {};
  }
  return picture;
}

}  // namespace orvessa::kit

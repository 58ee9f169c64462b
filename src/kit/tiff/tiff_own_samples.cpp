#include "kit/tiff/tiff_own_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace orvessa::kit {

namespace {

struct SampleLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 0;
  uint16_t format = SAMPLEFORMAT_UINT;
  uint16_t samples = 1;  // per pixel, extra samples included
  uint16_t colours = 1;  // 1 grey, 3 RGB, 4 CMYK
  bool separatePlanes = false;
};

SampleLayout LayoutOf(TIFF* tif) {
  SampleLayout layout;
  uint16_t photometric = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t inks = INKSET_CMYK;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &layout.format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;
  const bool cmyk = photometric == PHOTOMETRIC_SEPARATED && inks == INKSET_CMYK;
  layout.colours = photometric == PHOTOMETRIC_RGB          ? 3
                   : photometric == PHOTOMETRIC_MINISBLACK ? 1
                   : cmyk                                  ? 4
                                                           : 0;
  return layout;
}

uint8_t FromUnit(double value) {
  if (!(value > 0.0)) return 0;  // NaN too
  return static_cast<uint8_t>(std::lround(std::min(value, 1.0) * 255.0));
}

// Sample `index` of one stored row of `bits`-bit samples, as 0..255.
using LevelFunction = uint8_t (*)(const uint8_t* row, size_t index, uint16_t bits);

template <typename T>
uint8_t Level(const uint8_t* row, size_t index, uint16_t) {
  T value;
  std::memcpy(&value, row + index * sizeof value, sizeof value);
  if constexpr (std::is_floating_point_v<T>) {
    return FromUnit(value);
  } else {
    const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    const double span = static_cast<double>(std::numeric_limits<T>::max()) - lowest;
    return static_cast<uint8_t>(std::lround((static_cast<double>(value) - lowest) * 255.0 / span));
  }
}

// The unsigned sample `index` of one stored row of 8 to 16 bits. Samples of 9 to 15 bits are
// packed, the first bit highest, without regard to byte borders; 16-bit ones libtiff has put in
// this machine's order.
uint32_t UnsignedSample(const uint8_t* row, size_t index, uint16_t bits) {
  if (bits == 8) return row[index];
  if (bits == 16) {
    uint16_t value;
    std::memcpy(&value, row + index * sizeof value, sizeof value);
    return value;
  }
  size_t bit = index * bits;
  uint32_t value = 0;
  for (int left = bits; left > 0;) {
    const int offset = static_cast<int>(bit % 8);
    const int taken = std::min(8 - offset, left);
    value = value << taken | ((row[bit / 8] >> (8 - offset - taken)) & ((1u << taken) - 1));
    bit += taken;
    left -= taken;
  }
  return value;
}

uint8_t PackedLevel(const uint8_t* row, size_t index, uint16_t bits) {
  const uint32_t largest = (1u << bits) - 1;
  // The largest value is odd, so no value falls half way between two levels.
  return static_cast<uint8_t>((UnsignedSample(row, index, bits) * 255 + largest / 2) / largest);
}

// For grey and RGB only.
LevelFunction LevelFor(const SampleLayout& layout) {
  if (layout.colours != 1 && layout.colours != 3) return nullptr;
  if (layout.format == SAMPLEFORMAT_IEEEFP && layout.bits == 32) return &Level<float>;
  if (layout.format == SAMPLEFORMAT_INT && layout.bits == 16) return &Level<int16_t>;
  if (layout.format == SAMPLEFORMAT_INT && layout.bits == 32) return &Level<int32_t>;
  if (layout.format != SAMPLEFORMAT_UINT) return nullptr;
  if (layout.bits == 32) return &Level<uint32_t>;
  if (layout.bits > 8 && layout.bits < 16) return &PackedLevel;
  return nullptr;
}

// libtiff converts CMYK itself only of 8 bits, and with extra samples only in one plane.
bool IsOwnCmyk(const SampleLayout& layout) {
  const bool separateExtras = layout.separatePlanes && layout.samples > 4;
  return layout.colours == 4 && layout.format == SAMPLEFORMAT_UINT &&
         ((layout.bits > 8 && layout.bits <= 16) || (layout.bits == 8 && separateExtras));
}

size_t BytesOf(size_t samples, uint16_t bits) {
  return (samples * bits + 7) / 8;
}

// Black comes first of separate CMYK planes, so that the white it leaves is at hand for each
// ink after it.
uint32_t PlaneInTurn(const SampleLayout& layout, uint32_t turn) {
  return layout.colours == 4 ? (turn + 3) % 4 : turn;
}

// Reads the stored strips or tiles and hands each stored row of one plane, or the part of it one
// tile holds, to `take` as (row, plane, samples, first column, columns).
template <typename Take>
bool ForEachRow(TIFF* tif, const SampleLayout& layout, Take take) {
  // Planes of extra samples are never decoded: their work would be thrown away.
  const uint32_t planes = layout.separatePlanes ? layout.colours : 1;
  const size_t pixelSamples = layout.separatePlanes ? 1 : layout.samples;
  if (!TIFFIsTiled(tif)) {
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize64(tif)));
    if (row.size() < BytesOf(size_t{layout.width} * pixelSamples, layout.bits)) return false;
    for (uint32_t turn = 0; turn < planes; ++turn) {
      const uint32_t plane = PlaneInTurn(layout, turn);
      for (uint32_t y = 0; y < layout.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, static_cast<uint16_t>(plane)) < 0) return false;
        take(y, plane, row.data(), 0, layout.width);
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
  if (tileWidth == 0 || tileHeight == 0 ||
      tileRowBytes < BytesOf(size_t{tileWidth} * pixelSamples, layout.bits) ||
      tileBytes / tileHeight < tileRowBytes) {
    return false;
  }
  std::vector<uint8_t> tile(tileBytes);
  for (uint32_t turn = 0; turn < planes; ++turn) {
    const uint32_t plane = PlaneInTurn(layout, turn);
    for (uint32_t top = 0; top < layout.height; top += tileHeight) {
      for (uint32_t left = 0; left < layout.width; left += tileWidth) {
        if (TIFFReadTile(tif, tile.data(), left, top, 0, static_cast<uint16_t>(plane)) < 0)
          return false;
        const uint32_t columns = std::min(tileWidth, layout.width - left);
        for (uint32_t r = 0; r < tileHeight && top + r < layout.height; ++r)
          take(top + r, plane, &tile[r * tileRowBytes], left, columns);
      }
    }
  }
  return true;
}

// One colour channel from an ink and the white the black ink leaves, of inks up to `largest`.
// libtiff turns 8-bit inks into colour as (255 - k) * (255 - c) / 255, truncated; deeper inks
// go the same way at their full depth, so that inks of 8-bit values read the same at any depth
// and all others within a level of the exact colour.
uint8_t FromInk(uint32_t ink, uint32_t white, uint32_t largest) {
  return static_cast<uint8_t>(uint64_t{white} * (largest - ink) * 255 /
                              (uint64_t{largest} * largest));
}

uint32_t FromInks(uint32_t c, uint32_t m, uint32_t y, uint32_t k, uint32_t largest) {
  const uint32_t white = largest - k;
  return framework::Rgb(FromInk(c, white, largest), FromInk(m, white, largest),
                        FromInk(y, white, largest));
}

}  // namespace

bool NeedsOwnSampleDecoding(TIFF* tif) {
  const SampleLayout layout = LayoutOf(tif);
  return layout.samples >= layout.colours && (LevelFor(layout) != nullptr || IsOwnCmyk(layout));
}

framework::Picture DecodeOwnSamples(TIFF* tif, framework::CodecDiagnostics* diagnostics) {
  const SampleLayout layout = LayoutOf(tif);
  const LevelFunction level = LevelFor(layout);
  const bool cmyk = IsOwnCmyk(layout);
  if ((!level && !cmyk) || layout.samples < layout.colours) return {};
  framework::Picture picture(static_cast<int>(layout.width), static_cast<int>(layout.height));
  if (picture.IsNull()) return {};
  const uint16_t bits = layout.bits;
  const auto largest = static_cast<uint32_t>((uint64_t{1} << bits) - 1);
  // What the black plane leaves white of each pixel, until the inks' planes come.
  std::vector<uint16_t> whites(cmyk && layout.separatePlanes ? size_t{layout.width} * layout.height
                                                             : 0);
  // Grey goes into all three channels; RGB plane c into channel c (red highest), and so does the
  // colour of each ink's plane.
  const auto take = [&](uint32_t y, uint32_t plane, const uint8_t* samples, uint32_t left,
                        uint32_t columns) {
    uint32_t* pixels = picture.Row(static_cast<int>(y)) + left;
    for (uint32_t x = 0; x < columns; ++x) {
      uint32_t& pixel = pixels[x];
      if (cmyk && layout.separatePlanes) {
        const uint32_t ink = UnsignedSample(samples, x, bits);
        uint16_t& white = whites[size_t{y} * layout.width + left + x];
        if (plane == 3) {
          white = static_cast<uint16_t>(largest - ink);
        } else {
          const int shift = 16 - 8 * static_cast<int>(plane);
          const uint32_t v = FromInk(ink, white, largest);
          pixel = (pixel & ~(0xffu << shift)) | 0xff000000u | v << shift;
        }
      } else if (cmyk) {
        const size_t first = size_t{x} * layout.samples;
        pixel =
            FromInks(UnsignedSample(samples, first, bits), UnsignedSample(samples, first + 1, bits),
                     UnsignedSample(samples, first + 2, bits),
                     UnsignedSample(samples, first + 3, bits), largest);
      } else if (layout.separatePlanes) {
        const uint8_t v = level(samples, x, bits);
        if (layout.colours == 1) {
          pixel = framework::Rgb(v, v, v);
        } else {
          const int shift = 16 - 8 * static_cast<int>(plane);
          pixel = (pixel & ~(0xffu << shift)) | 0xff000000u | uint32_t{v} << shift;
        }
      } else {
        const size_t first = size_t{x} * layout.samples;
        const uint8_t r = level(samples, first, bits);
        pixel = layout.colours == 1 ? framework::Rgb(r, r, r)
                                    : framework::Rgb(r, level(samples, first + 1, bits),
                                                     level(samples, first + 2, bits));
      }
    }
  };
  if (!ForEachRow(tif, layout, take)) {
    if (diagnostics) diagnostics->Note("samples could not be read");
    return {};
  }
  return picture;
}

}  // namespace orvessa::kit

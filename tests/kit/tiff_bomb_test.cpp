// TIFF files of a few kilobytes that declare far more work than they hold: planes that share one
// strip, tiles millions of rows long for a 16x16 picture, thousands of samples per pixel. Each is
// read in a fresh start of the test program, where its peak memory and processor time are its own.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/picture.h"
#include "kit/tiff/tiff_reader.h"
#include "support/kit/tiff_test_file.h"
#include "support/read_cost.h"

namespace orvessa::kit {
namespace {

using framework::Picture;
using framework::Rgb;
using test::Deflated;
using test::kTiffDataOffset;
using test::TiffEntry;
using test::TiffOfEntries;
using test::ZstdZeros;

// `count` copies of one value, for a tag that needs one per sample or per strip.
std::vector<uint32_t> Times(uint32_t count, uint32_t value) {
  return std::vector<uint32_t>(count, value);
}

// A grey picture of float samples 0.5 in `planes` planes stored apart, each plane one Deflate
// strip: the grey plane's strip, then one copy of it that every extra plane shares.
std::string PlanesSharingOneStrip(uint32_t side, uint16_t planes) {
  std::string raw(size_t{side} * side * 4, '\0');
  const float half = 0.5f;
  for (size_t i = 0; i < raw.size(); i += 4) std::memcpy(&raw[i], &half, 4);
  const std::string strip = Deflated(raw);
  std::vector<uint32_t> offsets = Times(planes, kTiffDataOffset + uint32_t(strip.size()));
  offsets[0] = kTiffDataOffset;
  return TiffOfEntries(
      {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {side}},
       {TIFFTAG_IMAGELENGTH, TIFF_LONG, {side}},
       {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, Times(planes, 32)},
       {TIFFTAG_SAMPLEFORMAT, TIFF_SHORT, Times(planes, SAMPLEFORMAT_IEEEFP)},
       {TIFFTAG_COMPRESSION, TIFF_SHORT, {COMPRESSION_ADOBE_DEFLATE}},
       {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_MINISBLACK}},
       {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {planes}},
       {TIFFTAG_PLANARCONFIG, TIFF_SHORT, {PLANARCONFIG_SEPARATE}},
       {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {side}},
       {TIFFTAG_STRIPOFFSETS, TIFF_LONG, offsets},
       {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, Times(planes, uint32_t(strip.size()))}},
      strip + strip);
}

// A grey 8-bit gigapixel of 64 strips of 256 rows, every strip the same Deflate bytes: each strip
// alone is within Deflate's best ratio, all together are 64 times past it.
std::string StripsSharingOneStrip() {
  constexpr uint32_t kWidth = 65535;
  constexpr uint32_t kRows = 256;
  constexpr uint32_t kStrips = 64;
  const std::string strip = Deflated(std::string(size_t{kWidth} * kRows, '\0'));
  return TiffOfEntries(
      {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {kWidth}},
       {TIFFTAG_IMAGELENGTH, TIFF_LONG, {kRows * kStrips}},
       {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, {8}},
       {TIFFTAG_COMPRESSION, TIFF_SHORT, {COMPRESSION_ADOBE_DEFLATE}},
       {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_MINISBLACK}},
       {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {kRows}},
       {TIFFTAG_STRIPOFFSETS, TIFF_LONG, Times(kStrips, kTiffDataOffset)},
       {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, Times(kStrips, uint32_t(strip.size()))}},
      strip);
}

// A 16x16 picture in one tile of 16 x `tileLength` pixels, Zstandard-compressed: `tileData` is
// the tile's stored bytes.
std::string SmallPictureInAHugeTile(uint32_t tileLength, uint16_t bits, uint16_t format,
                                    uint16_t samples, const std::string& tileData) {
  return TiffOfEntries({{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {16}},
                        {TIFFTAG_IMAGELENGTH, TIFF_LONG, {16}},
                        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, Times(samples, bits)},
                        {TIFFTAG_SAMPLEFORMAT, TIFF_SHORT, Times(samples, format)},
                        {TIFFTAG_COMPRESSION, TIFF_SHORT, {COMPRESSION_ZSTD}},
                        {TIFFTAG_PHOTOMETRIC,
                         TIFF_SHORT,
                         {uint32_t(samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK)}},
                        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {samples}},
                        {TIFFTAG_TILEWIDTH, TIFF_LONG, {16}},
                        {TIFFTAG_TILELENGTH, TIFF_LONG, {tileLength}},
                        {TIFFTAG_TILEOFFSETS, TIFF_LONG, {kTiffDataOffset}},
                        {TIFFTAG_TILEBYTECOUNTS, TIFF_LONG, {uint32_t(tileData.size())}}},
                       tileData);
}

// One row 65535 pixels wide of 4,096 float samples each, Zstandard-compressed zeros.
std::string ThousandsOfSamplesPerPixel() {
  constexpr uint32_t kWidth = 65535;
  constexpr uint16_t kSamples = 4096;
  const std::string strip = ZstdZeros(uint64_t{kWidth} * kSamples * 4);
  return TiffOfEntries({{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {kWidth}},
                        {TIFFTAG_IMAGELENGTH, TIFF_LONG, {1}},
                        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, Times(kSamples, 32)},
                        {TIFFTAG_SAMPLEFORMAT, TIFF_SHORT, Times(kSamples, SAMPLEFORMAT_IEEEFP)},
                        {TIFFTAG_COMPRESSION, TIFF_SHORT, {COMPRESSION_ZSTD}},
                        {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_MINISBLACK}},
                        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {kSamples}},
                        {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {1}},
                        {TIFFTAG_STRIPOFFSETS, TIFF_LONG, {kTiffDataOffset}},
                        {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, {uint32_t(strip.size())}}},
                       strip);
}

struct BombCase {
  const char* name;
  std::function<std::string()> bytes;
  // Null when the file must be refused; else what its picture must be.
  std::function<bool(const Picture&)> expected;
};

void PrintTo(const BombCase& bomb, std::ostream* out) {
  *out << bomb.name;
}

bool AllGrey128(const Picture& picture) {
  if (picture.IsNull()) return false;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.Row(y)[x] != Rgb(128, 128, 128)) return false;
  return true;
}

const BombCase kBombs[] = {
    {"float planes sharing one strip: only the grey plane is decoded",
     [] { return PlanesSharingOneStrip(2048, 1024); },
     [](const Picture& p) { return p.Width() == 2048 && AllGrey128(p); }},
    {"strips sharing their bytes count them once", StripsSharingOneStrip, nullptr},
    {"a 16 x 16,777,216 float tile for 16x16 pixels, 174 bytes",
     [] { return SmallPictureInAHugeTile(16777216, 32, SAMPLEFORMAT_IEEEFP, 1, ZstdZeros(16)); },
     nullptr},
    {"a 16 x 16,777,216 8-bit tile of real data for 16x16 pixels",
     [] {
       return SmallPictureInAHugeTile(16777216, 8, SAMPLEFORMAT_UINT, 1, ZstdZeros(16 * 16777216));
     },
     nullptr},
    {"a 16 x 33,554,448 RGB tile of real data for 16x16 pixels",
     [] {
       return SmallPictureInAHugeTile(33554448, 8, SAMPLEFORMAT_UINT, 3,
                                      ZstdZeros(uint64_t{16} * 33554448 * 3));
     },
     nullptr},
    {"4,096 samples per pixel", ThousandsOfSamplesPerPixel, nullptr},
};

// Each bomb must be refused or read as expected, within 5 seconds of processor time and a rise
// of the peak memory by less than 200 MB.
[[noreturn]] void ReadAndExitWithTheCost(const BombCase& bomb) {
  const std::string bytes = bomb.bytes();
  test::ReadAndExitWithTheCost(
      bomb.name + (" (" + std::to_string(bytes.size()) + " bytes)"),
      [&] {
        const Picture picture =
            ReadTiff({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, false);
        return bomb.expected ? bomb.expected(picture) : picture.IsNull();
      },
      {.peakRise = int64_t{200} << 20, .processorSeconds = 5.0});
}

class TiffBombTest : public ::testing::TestWithParam<BombCase> {};

TEST_P(TiffBombTest, IsReadOrRefusedWithinItsTimeAndMemory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadAndExitWithTheCost(GetParam()), ::testing::ExitedWithCode(0), "as expected");
}

INSTANTIATE_TEST_SUITE_P(Bombs, TiffBombTest, ::testing::ValuesIn(kBombs),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace orvessa::kit

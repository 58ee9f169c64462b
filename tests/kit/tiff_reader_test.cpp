/*
 * Tests the TIFF reader in three ways. It reads every file of a public TIFF suite and checks each
 * one's size or refusal, and for files with a PGM, PPM or PBM twin it checks an exact pixel match.
 * It also writes small TIFFs into temporary folders (orientations, sample layouts, wide and
 * floating-point samples, every configured codec) and compares what is read with pictures built in
 * the test. Finally it hand-builds malformed, truncated or oversized files that must come back
 * null, often checking the first diagnostic message and how much the peak resident memory grew.
 * Pattern helpers produce an upright picture and its matching stored samples.
 */
#include "kit/tiff/tiff_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "support/kit/tiff_test_file.h"
#include "support/peak_memory.h"
#include "support/pnm_file.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "support/test_pictures.h"

namespace orvessa::kit {
namespace {

using framework::FolderItem;
using framework::Picture;
using framework::Rgb;
using orvessa::test::SamePixels;
using test::TiffLayout;
using test::TinyTiff;
using test::WriteTestTiff;

Picture Read(const std::filesystem::path& path) {
  // The false asks for pixels; HeaderOnlyGivesNoPicture shows that passing true yields a null
  // Picture.
  return ReadTiffFile(FolderItem(path), false);
}

// Names are relative to the suite's tiff folder, e.g. "rgb-3c-8b.tiff".
Picture ReadShared(const std::string& name) {
  return Read(orvessa::test::PublicTestData("tiff/" + name));
}

// What each file of the public TIFF suite must give. Files with a .pgm/.ppm/.pbm of the same name
// must also match it pixel for pixel.
struct SharedFile {
  int width;  // 0: the file must be refused
  // Only compared when width is nonzero; refused files list {0, 0}.
  int height;
};

// Built once on first call. Every .tif or .tiff in the suite folder must appear here, and every
// entry must exist there: the first test fails both ways.
const std::map<std::string, SharedFile>& SharedFiles() {
  static const std::map<std::string, SharedFile> files = {
      {"32bpp-None-jpeg.tiff", {162, 20}},
      {"32bpp-None.tiff", {162, 20}},
      {"custom_dir_EXIF_GPS.tiff", {1, 1}},
      {"deflate-last-strip-extra-data.tiff", {500, 500}},
      {"logluv-3c-16b.tiff", {1, 1}},
      {"lzw-single-strip.tiff", {7795, 3122}},
      {"minisblack-1c-16b.tiff", {157, 151}},
      {"minisblack-1c-8b.tiff", {157, 151}},
      {"minisblack-2c-8b-alpha.tiff", {64, 64}},
      {"miniswhite-1c-1b.tiff", {157, 151}},
      {"ojpeg_chewey_subsamp21_multi_strip.tiff", {392, 575}},
      {"ojpeg_single_strip_no_rowsperstrip.tiff", {234, 213}},
      {"ojpeg_zackthecat_subsamp22_single_strip.tiff", {234, 213}},
      {"palette-1c-1b.tiff", {157, 151}},
      {"palette-1c-4b.tiff", {157, 151}},
      {"palette-1c-8b.tiff", {157, 151}},
      {"quad-lzw-compat.tiff", {512, 384}},
      {"quad-tile.jpg.tiff", {512, 384}},
      {"rgb-3c-16b.tiff", {157, 151}},
      {"rgb-3c-8b.tiff", {157, 151}},
      {"test_two_ifds.tif", {1, 1}},
      {"testfax4.tiff", {2453, 3369}},
      {"tiff_with_subifd_chain.tif", {1024, 512}},
      {"webp_lossless_rgba_alpha_fully_opaque.tif", {20, 20}},
      // Floating-point samples have no defined display range.
      {"test_float64_predictor2_be_lzw.tif", {0, 0}},
      {"test_float64_predictor2_le_lzw.tif", {0, 0}},
      // Directory chains that loop back.
      {"test_ifd_loop_subifd.tif", {0, 0}},
      {"test_ifd_loop_to_first.tif", {0, 0}},
      {"test_ifd_loop_to_self.tif", {0, 0}},
      // Fax data that overruns its line.
      {"testfax3_bug_513.tiff", {0, 0}},
      // One-dimensional G3 without EOL codes: every strip fails to decode in this libtiff.
      {"testfax3_bug54_1dnoEOL.tif", {0, 0}},
  };
  return files;
}

// Walks the suite folder in whatever order the directory iterator gives; files of other extensions
// are skipped, so reference images are not read here.
TEST(TiffReaderSharedFilesTest, EveryFileGivesItsSizeOrIsRefused) {
  std::set<std::string> seen;
  for (const auto& entry :
       std::filesystem::directory_iterator(orvessa::test::PublicTestData("tiff"))) {
    const std::string name = entry.path().filename();
    if (entry.path().extension() != ".tif" && entry.path().extension() != ".tiff") continue;
    seen.insert(name);
    const auto expected = SharedFiles().find(name);
    // ASSERT ends the test at the first unlisted file, so an unlisted file can never reach the
    // count check below.
    ASSERT_NE(expected, SharedFiles().end()) << name << " has no expectation";
    const Picture picture = Read(entry.path());
    // Width 0 marks a file the reader must refuse, whatever its real size.
    if (expected->second.width == 0) {
      EXPECT_TRUE(picture.IsNull()) << name;
    } else {
      ASSERT_FALSE(picture.IsNull()) << name;
      EXPECT_EQ(picture.Width(), expected->second.width) << name;
      EXPECT_EQ(picture.Height(), expected->second.height) << name;
    }
  }
  // Every name in seen was found in the map, so seen is a subset of its keys; equal sizes then
  // mean every listed file was present.
  EXPECT_EQ(seen.size(), SharedFiles().size()) << "a listed file is missing from the suite";
}

// Every reference is paired with a .tiff of the same stem, never .tif, and compared with no
// tolerance.
TEST(TiffReaderSharedFilesTest, EveryFileWithAReferenceMatchesItExactly) {
  int compared = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(orvessa::test::PublicTestData("tiff"))) {
    const std::string extension = entry.path().extension();
    if (extension != ".pgm" && extension != ".ppm" && extension != ".pbm") continue;
    auto tiff = entry.path();
    // A missing twin reads as a null Picture, which SamePixels is expected to reject, so the pair
    // fails rather than being skipped.
    tiff.replace_extension(".tiff");
    EXPECT_TRUE(SamePixels(orvessa::test::ReadPnmFile(entry.path()), Read(tiff)))
        << entry.path().filename();
    ++compared;
  }
  // At least four pairs must be found, so an empty or misplaced folder cannot pass without
  // comparing anything.
  EXPECT_GE(compared, 4);
}

TEST(TiffReaderSharedFilesTest, SamePictureStoredDifferentlyGivesTheSamePixels) {
  // 16-bit grey rounds to the 8-bit file's levels.
  EXPECT_TRUE(
      SamePixels(ReadShared("minisblack-1c-16b.tiff"), ReadShared("minisblack-1c-8b.tiff"), 1));
  // The same old-style JPEG data, with and without RowsPerStrip.
  EXPECT_TRUE(SamePixels(ReadShared("ojpeg_single_strip_no_rowsperstrip.tiff"),
                         ReadShared("ojpeg_zackthecat_subsamp22_single_strip.tiff")));
}

// Shows that associated alpha is neither composited nor undone: the colour samples come through as
// stored.
TEST(TiffReaderSharedFilesTest, AssociatedAlphaKeepsTheStoredColourSamples) {
  // Black text whose shape lives in the alpha channel: composited onto white it would be mostly
  // white; as stored, the colour samples are mostly zero.
  const Picture picture = ReadShared("32bpp-None.tiff");
  ASSERT_FALSE(picture.IsNull());
  int black = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) black += picture.Row(y)[x] == Rgb(0, 0, 0);
  // 162 × 20 = 3240 pixels, of which 3240 − 650 = 2590 must be exactly black.
  EXPECT_EQ(black, 162 * 20 - 650);
}

// A picture whose every pixel differs from its neighbours.
uint32_t PatternPixel(int x, int y) {
  // Each channel wraps modulo 256 through the cast; e.g. x = 3, y = 2 gives red 111 + 22 = 133,
  // green 106 + 7 = 113, blue 78 + 101 = 179.
  return Rgb(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(y * 53 + 7),
             static_cast<uint8_t>(x * y * 13 + 101));
}

// Contiguous 8-bit RGB, row by row, three bytes per pixel in the order PatternPicture holds them;
// a 40 × 20 picture gives 2400 bytes.
std::vector<uint8_t> PatternRgbSamples(int width, int height) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = PatternPixel(x, y);
      samples.insert(samples.end(), {framework::Red(p), framework::Green(p), framework::Blue(p)});
    }
  }
  return samples;
}

Picture PatternPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.Row(y)[x] = PatternPixel(x, y);
  return picture;
}

// Where stored pixel (column c, row r) appears in the upright picture, for each TIFF orientation.
std::pair<int, int> UprightPosition(int orientation, int c, int r, int width, int height) {
  // width and height are the upright sizes; for orientations 5 to 8 the stored grid is height wide
  // and width tall. Example with upright 3 × 2 and orientation 6: stored column 1 of row 0 gives
  // {3 − 1 − 0, 1} = (2, 1), so stored row 0 becomes the right-hand column. Orientation 1 and any
  // unknown value map to themselves.
  switch (orientation) {
    case 2:
      return {width - 1 - c, r};
    case 3:
      return {width - 1 - c, height - 1 - r};
    case 4:
      return {c, height - 1 - r};
    case 5:
      return {r, c};
    case 6:
      return {width - 1 - r, c};
    case 7:
      return {width - 1 - r, height - 1 - c};
    case 8:
      return {r, height - 1 - c};
    default:
      return {c, r};
  }
}

// A byte-sized level as each kind of sample stores it, each mapping back to the same level.
struct SampleKind {
  const char* name;
  // A TIFF SampleFormat value, written to the layout's sampleFormat.
  uint16_t sampleFormat;
  uint16_t bits;
  // Appends one upright 8-bit level in this kind's encoding, chosen so that reading it back yields
  // the same level.
  void (*append)(std::vector<uint8_t>& samples, uint8_t level);
};

template <typename T>
void AppendSample(std::vector<uint8_t>& samples, T value) {
  // Copies the value's bytes in this machine's order, sizeof value bytes, the way the file's
  // comments say libtiff writes samples.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  samples.insert(samples.end(), bytes, bytes + sizeof value);
}

// Eight-bit samples go through libtiff's own conversion, the wider ones through ours.
const SampleKind kSampleKinds[] = {
    {"8-bit", SAMPLEFORMAT_UINT, 8,
     [](std::vector<uint8_t>& samples, uint8_t level) { samples.push_back(level); }},
    {"32-bit floating point", SAMPLEFORMAT_IEEEFP, 32,
     [](std::vector<uint8_t>& samples, uint8_t level) { AppendSample(samples, level / 255.0f); }},
    {"32-bit unsigned", SAMPLEFORMAT_UINT, 32,
     [](std::vector<uint8_t>& samples, uint8_t level) {
       // Repeats the level into all four bytes, e.g. 0x80 becomes 0x80808080. Because 255 ×
       // 0x01010101 = 0xffffffff, this is exactly level / 255 of the full range and maps back to
       // the same level.
       AppendSample(samples, uint32_t{level} * 0x01010101u);
     }},
};

// For every sample kind and each orientation from 1 to 8, the file is built backwards from the
// upright pattern, so a reader that ignored or misapplied the orientation would scramble the 3 × 2
// picture.
TEST(TiffReaderTest, EveryOrientationComesOutUpright) {
  constexpr int kWidth = 3;
  constexpr int kHeight = 2;
  const Picture upright = PatternPicture(kWidth, kHeight);
  orvessa::test::TempFolder temp;
  for (const SampleKind& kind : kSampleKinds) {
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
      // Orientations 5 to 8 swap rows and columns, so these files are stored 2 wide and 3 tall.
      const bool transposed = orientation >= 5;
      TiffLayout layout;
      layout.width = transposed ? kHeight : kWidth;
      layout.height = transposed ? kWidth : kHeight;
      layout.orientation = orientation;
      layout.sampleFormat = kind.sampleFormat;
      layout.bitsPerSample = kind.bits;
      std::vector<uint8_t> samples;
      for (int r = 0; r < static_cast<int>(layout.height); ++r) {
        for (int c = 0; c < static_cast<int>(layout.width); ++c) {
          // Each stored position takes the pixel it must land on in the upright picture; red,
          // green and blue follow contiguously.
          const auto [x, y] = UprightPosition(orientation, c, r, kWidth, kHeight);
          const uint32_t p = upright.Row(y)[x];
          for (const uint8_t level : {framework::Red(p), framework::Green(p), framework::Blue(p)})
            kind.append(samples, level);
        }
      }
      // The name repeats for each sample kind, so each kind overwrites the previous kind's files.
      const auto path = temp / ("orientation" + std::to_string(orientation) + ".tif");
      ASSERT_TRUE(WriteTestTiff(path, layout, samples)) << kind.name;
      EXPECT_TRUE(SamePixels(upright, Read(path))) << kind.name << ", orientation " << orientation;
    }
  }
}

// One case of a layout written in the test, the samples as stored, and the pixels expected.
struct LayoutCase {
  const char* name;
  // Fields not set by the case keep TiffLayout's defaults.
  TiffLayout layout;
  std::vector<uint8_t> samples;
  // Holds width pixels per row; every case below lists exactly one row.
  std::vector<uint32_t> expected;  // row by row
};

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  {
    TiffLayout rgba;
    rgba.width = 2;
    rgba.samplesPerPixel = 4;
    rgba.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    // Alpha 0 and 128 would darken or blank these pixels if applied; they must come out exactly as
    // stored.
    cases.push_back({"unassociated alpha is dropped, not premultiplied",
                     rgba,
                     {200, 100, 50, 0, 10, 20, 30, 128},
                     {Rgb(200, 100, 50), Rgb(10, 20, 30)}});
  }
  {
    TiffLayout greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.photometric = PHOTOMETRIC_MINISBLACK;
    greyAlpha.samplesPerPixel = 2;
    greyAlpha.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    greyAlpha.planarConfig = PLANARCONFIG_SEPARATE;
    // With separate planes the grey plane {90, 250} comes first and the alpha plane {0, 10}
    // second.
    cases.push_back({"grey with alpha in separate planes",
                     greyAlpha,
                     {90, 250, 0, 10},
                     {Rgb(90, 90, 90), Rgb(250, 250, 250)}});
  }
  {
    // 0x8080 and 0xffff must reduce to 8-bit 128 and 255.
    TiffLayout grey16Alpha;
    grey16Alpha.width = 2;
    grey16Alpha.photometric = PHOTOMETRIC_MINISBLACK;
    grey16Alpha.bitsPerSample = 16;
    grey16Alpha.samplesPerPixel = 2;
    grey16Alpha.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    // 16-bit samples in the machine's order, as libtiff writes them: 0x8080 and 0xffff.
    cases.push_back({"16-bit grey with alpha",
                     grey16Alpha,
                     {0x80, 0x80, 0, 0, 0xff, 0xff, 0, 0},
                     {Rgb(128, 128, 128), Rgb(255, 255, 255)}});
  }
  {
    TiffLayout cmyk;
    cmyk.width = 3;
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    cmyk.samplesPerPixel = 4;
    // All inks at 0 give white; magenta and yellow at 255 give red; black at 255 gives black.
    cases.push_back({"CMYK",
                     cmyk,
                     {0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255},
                     {Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(0, 0, 0)}});
  }
  {
    TiffLayout white8;
    white8.width = 3;
    white8.photometric = PHOTOMETRIC_MINISWHITE;
    white8.samplesPerPixel = 1;
    // Min-is-white inverts the value: 55 reads as 255 − 55 = 200.
    cases.push_back({"8-bit min-is-white",
                     white8,
                     {0, 255, 55},
                     {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(200, 200, 200)}});
  }
  {
    TiffLayout grey4;
    grey4.width = 3;
    grey4.photometric = PHOTOMETRIC_MINISBLACK;
    grey4.bitsPerSample = 4;
    grey4.samplesPerPixel = 1;
    // The nibbles 0, 15 and 8 unpack high first and scale by 17 to 0, 255 and 136; the fourth
    // nibble is row padding.
    cases.push_back({"4-bit grey",
                     grey4,
                     {0x0f, 0x80},
                     {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(136, 136, 136)}});
  }
  {
    TiffLayout palette2;
    palette2.width = 4;
    palette2.photometric = PHOTOMETRIC_PALETTE;
    palette2.bitsPerSample = 2;
    palette2.samplesPerPixel = 1;
    // Three arrays of four 16-bit entries (red, green, then blue); entry 3 is 0x1111, 0x2222,
    // 0x3333, whose high bytes are 17, 34, 51.
    palette2.colorMap = {0xffff, 0, 0, 0x1111, 0, 0xffff, 0, 0x2222, 0, 0, 0xffff, 0x3333};
    cases.push_back({"2-bit palette",
                     palette2,
                     {0x1b},
                     {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(17, 34, 51)}});
  }
  return cases;
}

// One file path is overwritten for each case, and a failure names the case.
TEST(TiffReaderTest, LayoutsWrittenInTheTestGiveTheirPixels) {
  orvessa::test::TempFolder temp;
  for (const LayoutCase& c : LayoutCases()) {
    const auto path = temp / "layout.tif";
    ASSERT_TRUE(WriteTestTiff(path, c.layout, c.samples)) << c.name;
    Picture expected(static_cast<int>(c.layout.width), static_cast<int>(c.layout.height));
    for (size_t i = 0; i < c.expected.size(); ++i)
      expected.Row(static_cast<int>(i / c.layout.width))[i % c.layout.width] = c.expected[i];
    EXPECT_TRUE(SamePixels(expected, Read(path))) << c.name;
  }
}

// Samples of any type as libtiff writes them: in this machine's byte order.
template <typename T>
std::vector<uint8_t> StoredSamples(std::initializer_list<T> values) {
  // The initializer list's elements are contiguous, so a single memcpy copies them in this
  // machine's byte order.
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), std::data(values), bytes.size());
  return bytes;
}

TEST(TiffReaderTest, SamplesLibtiffDoesNotConvertMapToEightBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The inks of every CMYK case: none, magenta and yellow, black, and a mix.
  const std::vector<uint32_t> kInksAsColour = {Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(0, 0, 0),
                                               Rgb(38, 171, 108)};
  struct WideCase {
    const char* name;
    uint16_t sampleFormat;
    uint16_t bits;
    uint16_t photometric;
    uint16_t samplesPerPixel;
    uint16_t planarConfig;
    uint32_t tileSide;
    std::vector<uint8_t> samples;
    std::vector<uint32_t> expected;  // 4 pixels in one row
  };
  // Signed 16-bit values shift by 32768 before scaling: −1 gives 32767 × 255 / 65535 ≈ 127.5,
  // which becomes 127, and 0 gives a value just above 127.5, which becomes 128. Twelve-bit 0x800
  // gives 2048 × 255 / 4095 ≈ 127.5, which becomes 128, and 0x123 gives 291 × 255 / 4095 ≈ 18.1,
  // which becomes 18.
  const WideCase cases[] = {
      {"float grey: clamped to 0..1, scaled by 255, rounded",
       SAMPLEFORMAT_IEEEFP,
       32,
       PHOTOMETRIC_MINISBLACK,
       1,
       PLANARCONFIG_CONTIG,
       0,
       StoredSamples<float>({-0.5f, 0.25f, 0.5f, 2.0f}),
       {Rgb(0, 0, 0), Rgb(64, 64, 64), Rgb(128, 128, 128), Rgb(255, 255, 255)}},
      {"float RGB",
       SAMPLEFORMAT_IEEEFP,
       32,
       PHOTOMETRIC_RGB,
       3,
       PLANARCONFIG_CONTIG,
       0,
       StoredSamples<float>({1, 0, 0, 0, 1, 0, 0.2f, 0.4f, 0.6f, nan, 1.5f, 0.1f}),
       {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(51, 102, 153), Rgb(0, 255, 26)}},
      {"float RGB in separate planes and tiles",
       SAMPLEFORMAT_IEEEFP,
       32,
       PHOTOMETRIC_RGB,
       3,
       PLANARCONFIG_SEPARATE,
       16,
       StoredSamples<float>({1, 0, 0.2f, 0, 0, 1, 0.4f, 0, 0, 0, 0.6f, 1}),
       {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(51, 102, 153), Rgb(0, 0, 255)}},
      {"float grey with alpha, the alpha dropped",
       SAMPLEFORMAT_IEEEFP,
       32,
       PHOTOMETRIC_MINISBLACK,
       2,
       PLANARCONFIG_CONTIG,
       0,
       StoredSamples<float>({0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.25f, 0.0f}),
       {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(128, 128, 128), Rgb(64, 64, 64)}},
      {"signed 16-bit grey over its whole range",
       SAMPLEFORMAT_INT,
       16,
       PHOTOMETRIC_MINISBLACK,
       1,
       PLANARCONFIG_CONTIG,
       0,
       StoredSamples<int16_t>({-32768, -1, 0, 32767}),
       {Rgb(0, 0, 0), Rgb(127, 127, 127), Rgb(128, 128, 128), Rgb(255, 255, 255)}},
      {"unsigned 32-bit grey",
       SAMPLEFORMAT_UINT,
       32,
       PHOTOMETRIC_MINISBLACK,
       1,
       PLANARCONFIG_CONTIG,
       0,
       StoredSamples<uint32_t>({0, 0x80000000u, 0x40000000u, 0xffffffffu}),
       {Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(64, 64, 64), Rgb(255, 255, 255)}},
      {"signed 32-bit RGB",
       SAMPLEFORMAT_INT,
       32,
       PHOTOMETRIC_RGB,
       3,
       PLANARCONFIG_CONTIG,
       0,
       StoredSamples<int32_t>({INT32_MIN, 0, INT32_MAX, 0, 0, 0, INT32_MAX, INT32_MAX, INT32_MAX,
                               INT32_MIN, INT32_MIN, INT32_MIN}),
       {Rgb(0, 128, 255), Rgb(128, 128, 128), Rgb(255, 255, 255), Rgb(0, 0, 0)}},
      {"12-bit RGB, packed across bytes",
       SAMPLEFORMAT_UINT,
       12,
       PHOTOMETRIC_RGB,
       3,
       PLANARCONFIG_CONTIG,
       0,
       {0xff, 0xf0, 0x00, 0x00, 0x00, 0x00, 0xff, 0xf0, 0x00, 0x80, 0x04, 0x00, 0x00, 0x11, 0x23,
        0xab, 0xc7, 0xff},
       {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(128, 64, 0), Rgb(18, 171, 127)}},
      // libtiff's own conversion, which deeper inks must agree with: it truncates.
      {"8-bit CMYK",
       SAMPLEFORMAT_UINT,
       8,
       PHOTOMETRIC_SEPARATED,
       4,
       PLANARCONFIG_CONTIG,
       0,
       {0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 200, 10, 99, 77},
       kInksAsColour},
      {"16-bit CMYK of 8-bit inks reads as those inks at 8 bits", SAMPLEFORMAT_UINT, 16,
       PHOTOMETRIC_SEPARATED, 4, PLANARCONFIG_CONTIG, 0,
       StoredSamples<uint16_t>({0, 0, 0, 0, 0, 65535, 65535, 0, 0, 0, 0, 65535, 200 * 257, 10 * 257,
                                99 * 257, 77 * 257}),
       kInksAsColour},
      {"8-bit CMYK with alpha, the alpha dropped",
       SAMPLEFORMAT_UINT,
       8,
       PHOTOMETRIC_SEPARATED,
       5,
       PLANARCONFIG_CONTIG,
       0,
       {0, 0, 0, 0, 0, 0, 255, 255, 0, 128, 0, 0, 0, 255, 255, 200, 10, 99, 77, 7},
       kInksAsColour},
      {"8-bit CMYK with alpha in separate planes",
       SAMPLEFORMAT_UINT,
       8,
       PHOTOMETRIC_SEPARATED,
       5,
       PLANARCONFIG_SEPARATE,
       0,
       {0, 0, 0, 200, 0, 255, 0, 10, 0, 255, 0, 99, 0, 0, 255, 77, 0, 128, 255, 7},
       kInksAsColour},
      // The mix's inks lie between 8-bit levels: taken at their full depth, not rounded first.
      {"16-bit CMYK with alpha in separate planes and tiles",
       SAMPLEFORMAT_UINT,
       16,
       PHOTOMETRIC_SEPARATED,
       5,
       PLANARCONFIG_SEPARATE,
       16,
       StoredSamples<uint16_t>({0, 0,     0, 51400, 0,     65535, 0, 2570,  0,     65535,
                                0, 25443, 0, 0,     65535, 19689, 0, 32768, 65535, 1}),
       {Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(0, 0, 0), Rgb(38, 171, 109)}},
  };
  // With tileSide 16, a 4 × 1 picture fits in one tile per plane, and separate-plane samples are
  // listed plane by plane.
  orvessa::test::TempFolder temp;
  for (const WideCase& c : cases) {
    TiffLayout layout;
    layout.width = 4;
    layout.sampleFormat = c.sampleFormat;
    layout.bitsPerSample = c.bits;
    layout.photometric = c.photometric;
    layout.samplesPerPixel = c.samplesPerPixel;
    layout.planarConfig = c.planarConfig;
    layout.tileSide = c.tileSide;
    // The colour samples implied by the photometric; any samples beyond them are declared as
    // unassociated alpha, e.g. 5 − 4 = 1 for CMYK with alpha and 2 − 1 = 1 for grey with alpha.
    const uint16_t colours = c.photometric == PHOTOMETRIC_RGB         ? 3
                             : c.photometric == PHOTOMETRIC_SEPARATED ? 4
                                                                      : 1;
    layout.extraSamples.assign(c.samplesPerPixel - colours, EXTRASAMPLE_UNASSALPHA);
    const auto path = temp / "wide.tif";
    ASSERT_TRUE(WriteTestTiff(path, layout, c.samples)) << c.name;
    Picture expected(4, 1);
    // The four expected pixels fill the single row.
    std::copy(c.expected.begin(), c.expected.end(), expected.Row(0));
    EXPECT_TRUE(SamePixels(expected, Read(path))) << c.name;
  }
}

// Writes the same 40 × 20 pattern under each codec, first in strips and then in 16-pixel tiles.
// The tiles cover 48 × 32, so the right-hand and bottom tiles are only partly inside the picture.
TEST(TiffReaderTest, EveryCompressionOfThisLibtiffInStripsAndTiles) {
  struct Codec {
    uint16_t compression;
    uint16_t predictor;
    // JPEG is lossy, so its case allows a difference of 80; every other codec must match exactly.
    int tolerance;
  };
  const Codec codecs[] = {
      {COMPRESSION_NONE, PREDICTOR_NONE, 0},          {COMPRESSION_LZW, PREDICTOR_HORIZONTAL, 0},
      {COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE, 0}, {COMPRESSION_PACKBITS, PREDICTOR_NONE, 0},
      {COMPRESSION_ZSTD, PREDICTOR_HORIZONTAL, 0},    {COMPRESSION_LZMA, PREDICTOR_NONE, 0},
      {COMPRESSION_WEBP, PREDICTOR_NONE, 0},          {COMPRESSION_JPEG, PREDICTOR_NONE, 80},
  };
  constexpr int kWidth = 40;
  constexpr int kHeight = 20;
  const Picture expected = PatternPicture(kWidth, kHeight);
  orvessa::test::TempFolder temp;
  for (const Codec& codec : codecs) {
    // Codecs missing from the linked libtiff are skipped rather than failed.
    if (!TIFFIsCODECConfigured(codec.compression)) continue;
    for (uint32_t tileSide : {0u, 16u}) {
      TiffLayout layout;
      layout.width = kWidth;
      layout.height = kHeight;
      layout.compression = codec.compression;
      layout.predictor = codec.predictor;
      layout.tileSide = tileSide;
      const auto path = temp / "codec.tif";
      ASSERT_TRUE(WriteTestTiff(path, layout, PatternRgbSamples(kWidth, kHeight)))
          << codec.compression;
      EXPECT_TRUE(SamePixels(expected, Read(path), codec.tolerance))
          << "compression " << codec.compression << (tileSide ? " in tiles" : " in strips");
    }
  }
}

TEST(TiffReaderTest, HeaderOnlyGivesNoPicture) {
  // Header-only reading of a valid file still yields a null Picture.
  EXPECT_TRUE(ReadTiffFile(FolderItem(orvessa::test::PublicTestData("tiff/rgb-3c-8b.tiff")), true)
                  .IsNull());
}

TEST(TiffReaderTest, MalformedFilesAreRefused) {
  orvessa::test::TempFolder temp;
  const std::string good = orvessa::test::ReadFileBytes(
      orvessa::test::PublicTestData("tiff/rgb-3c-8b.tiff"));  // pixels first, directory last
  const std::string directoryFirst = orvessa::test::ReadFileBytes(
      orvessa::test::PublicTestData("tiff/deflate-last-strip-extra-data.tiff"));
  // In order: no bytes; a header whose first six bytes are replaced; a header whose directory lies
  // beyond the end; a header with zeros wherever the directory and pixels were; and a
  // directory-first file cut in half, so its directory survives but its strips end early.
  const std::map<std::string, std::string> files = {
      {"empty.tif", ""},
      {"wrong magic.tif", "GIF89a" + good.substr(6)},
      {"header only.tif", good.substr(0, 8)},
      {"pixels cut off.tif", good.substr(0, 8) + std::string(good.size() - 8, '\0')},
      {"half the strips.tif", directoryFirst.substr(0, directoryFirst.size() / 2)},
  };
  for (const auto& [name, bytes] : files)
    EXPECT_TRUE(Read(temp.WriteFile(name, bytes)).IsNull()) << name;
  // A path that does not exist and a folder must also give null rather than fail.
  EXPECT_TRUE(Read(temp / "missing.tif").IsNull());
  EXPECT_TRUE(Read(temp.Path()).IsNull()) << "a folder";
}

// Each hand-built TinyTiff must be refused, its first diagnostic must contain the listed reason,
// and the peak resident memory may grow by less than 50 MiB (50 << 20 bytes).
TEST(TiffReaderTest, StripsThatCannotHoldTheDeclaredPictureAreRefusedBeforeAllocating) {
  const struct {
    const char* name;
    TinyTiff tiff;
    const char* reason;
  } cases[] = {
      // libtiff takes a single strip's count that is too short for its rows as bogus and
      // counts from the height instead, which reaches beyond the file.
      {"a gigapixel declared in 192 bytes", {}, "outside the file"},
      {"a strip beyond the file's end", {.stripOffset = 4000}, "outside the file"},
      {"a strip longer than the file", {.stripBytes = 4000}, "outside the file"},
      {"no strip bytes", {.stripBytes = 0}, "missing"},
      {"deflate cannot pack a gigapixel into 70 bytes",
       {.compression = COMPRESSION_ADOBE_DEFLATE},
       "too small for the picture"},
      {"nor PackBits", {.compression = COMPRESSION_PACKBITS}, "too small for the picture"},
      {"nor Zstandard", {.compression = COMPRESSION_ZSTD}, "too small for the picture"},
      {"nor LZMA", {.compression = COMPRESSION_LZMA}, "too small for the picture"},
  };
  for (const auto& c : cases) {
    const std::string bytes = c.tiff.Bytes();
    const int64_t peakBefore = orvessa::test::PeakResidentBytes();
    framework::CodecDiagnostics diagnostics;
    EXPECT_TRUE(ReadTiff({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, false,
                         &diagnostics)
                    .IsNull())
        << c.name;
    // Peak resident size only ever rises, so a growth under 50 MiB shows the declared picture was
    // never allocated.
    EXPECT_LT(orvessa::test::PeakResidentBytes() - peakBefore, int64_t{50} << 20) << c.name;
    EXPECT_NE(diagnostics.FirstMessage().find(c.reason), std::string::npos)
        << c.name << ": " << diagnostics.FirstMessage();
  }
  // Pins the default file's size to the 192 bytes the first case's name relies on.
  EXPECT_EQ(TinyTiff{}.Bytes().size(), 192u);
  // The same strip within a picture it can hold is read.
  const std::string small = TinyTiff{.width = 10, .height = 7}.Bytes();
  const Picture picture =
      ReadTiff({reinterpret_cast<const uint8_t*>(small.data()), small.size()}, false);
  ASSERT_FALSE(picture.IsNull());
  // The last pixel of a 10 × 7 picture, at column 9 of row 6.
  EXPECT_EQ(picture.Row(6)[9], Rgb(0x55, 0x55, 0x55));
}

// Five samples per pixel in separate planes: R, G, B, alpha and an unspecified extra. The samples
// hold four full planes, and the extra plane's strip is the single '\xff' appended after them.
TEST(TiffReaderTest, PlanesOfFurtherExtraSamplesAreNeverDecoded) {
  // RGB, alpha and one more extra sample in planes of their own, 4x1 pixels uncompressed; the
  // last plane's strip is cut to one byte, which a reader that decoded it would find short.
  // (libtiff's own conversion of 8-bit samples reads the alpha plane.)
  const std::vector<uint8_t> floats =
      StoredSamples<float>({1, 0, 0.2f, 0, 0, 1, 0.4f, 0, 0, 0, 0.6f, 1, 1, 1, 1, 1});
  const std::vector<uint8_t> bytes = {255, 0, 51, 0, 0, 255, 102, 0, 0, 0, 153, 255, 9, 9, 9, 9};
  const std::vector<uint32_t> expected = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(51, 102, 153),
                                          Rgb(0, 0, 255)};
  for (const bool wide : {false, true}) {
    const std::vector<uint8_t>& samples = wide ? floats : bytes;
    // Bytes per plane, one strip each: 16 / 4 = 4 for 8-bit and 64 / 4 = 16 for floats.
    const uint32_t plane = static_cast<uint32_t>(samples.size() / 4);
    const uint32_t bits = wide ? 32 : 8;
    std::vector<uint32_t> offsets;
    // Planes follow one another from the data offset, so the fifth starts right after the four
    // full ones.
    for (uint32_t i = 0; i < 5; ++i) offsets.push_back(test::kTiffDataOffset + i * plane);
    const std::string tiff = test::TiffOfEntries(
        {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {4}},
         {TIFFTAG_IMAGELENGTH, TIFF_LONG, {1}},
         {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, std::vector<uint32_t>(5, bits)},
         {TIFFTAG_SAMPLEFORMAT, TIFF_SHORT,
          std::vector<uint32_t>(5, wide ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT)},
         {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_RGB}},
         {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {5}},
         {TIFFTAG_EXTRASAMPLES, TIFF_SHORT, {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED}},
         {TIFFTAG_PLANARCONFIG, TIFF_SHORT, {PLANARCONFIG_SEPARATE}},
         {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {1}},
         {TIFFTAG_STRIPOFFSETS, TIFF_LONG, offsets},
         {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, {plane, plane, plane, plane, 1}}},
        std::string(samples.begin(), samples.end()) + '\xff');
    Picture picture(4, 1);
    for (int x = 0; x < 4; ++x) picture.Row(0)[x] = expected[x];
    framework::CodecDiagnostics diagnostics;
    // A failure prints the first diagnostic, showing why the picture was refused.
    EXPECT_TRUE(
        SamePixels(picture, ReadTiff({reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size()},
                                     false, &diagnostics)))
        << (wide ? "float" : "8-bit") << ": " << diagnostics.FirstMessage();
  }
}

// A 4096 × 4096 black picture in one strip, which either encoder packs into very few bytes. Any
// limit on bytes per picture that refuses the 70-byte gigapixel cases above must still admit
// these.
TEST(TiffReaderTest, PicturesAtTheBestRatioOfTheirCompressionAreRead) {
  // A black picture, the most any encoder packs: zlib's best Deflate, and Zstandard's runs.
  constexpr uint32_t kSide = 4096;
  // 4096 × 4096 = 16,777,216 zero bytes, one per grey pixel.
  const std::string zeros(size_t{kSide} * kSide, '\0');
  const std::pair<uint16_t, std::string> strips[] = {
      {COMPRESSION_ADOBE_DEFLATE, test::Deflated(zeros)},
      {COMPRESSION_ZSTD, test::ZstdZeros(zeros.size())}};
  for (const auto& [compression, strip] : strips) {
    const std::string tiff =
        test::TiffOfEntries({{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {kSide}},
                             {TIFFTAG_IMAGELENGTH, TIFF_LONG, {kSide}},
                             {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, {8}},
                             {TIFFTAG_COMPRESSION, TIFF_SHORT, {compression}},
                             {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_MINISBLACK}},
                             {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {kSide}},
                             {TIFFTAG_STRIPOFFSETS, TIFF_LONG, {test::kTiffDataOffset}},
                             {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, {uint32_t(strip.size())}}},
                            strip);
    framework::CodecDiagnostics diagnostics;
    const Picture picture =
        ReadTiff({reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size()}, false, &diagnostics);
    ASSERT_FALSE(picture.IsNull()) << compression << ": " << diagnostics.FirstMessage();
    // The last pixel is checked, so the whole strip must have been decoded.
    EXPECT_EQ(picture.Row(kSide - 1)[kSide - 1], Rgb(0, 0, 0)) << compression;
  }
}

// The tiles, 256 and 2048 pixels square, are far larger than the 13 × 7 picture, so one padded
// tile holds it all.
TEST(TiffReaderTest, ASmallPictureInOneLargeTileIsRead) {
  orvessa::test::TempFolder temp;
  for (const uint32_t tileSide : {256u, 2048u}) {
    TiffLayout layout;
    layout.width = 13;
    layout.height = 7;
    layout.tileSide = tileSide;
    layout.compression = COMPRESSION_ADOBE_DEFLATE;
    const auto path = temp / "one tile.tif";
    ASSERT_TRUE(WriteTestTiff(path, layout, PatternRgbSamples(13, 7)));
    EXPECT_TRUE(SamePixels(PatternPicture(13, 7), Read(path))) << tileSide;
  }
}

// Sets the last entry of a little-endian TIFF's strip or tile byte counts, found through its
// first directory: no writer would store a count too short for its rows.
void SetLastByteCount(std::string& tiff, uint16_t tag, uint32_t bytes) {
  // Reads a little-endian integer of size bytes at offset at, starting from the most significant
  // byte; at() throws if the offset runs past the file.
  const auto get = [&tiff](size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(tiff.at(at + i));
    return value;
  };
  // Header bytes 4 to 7 hold the first directory's offset.
  const uint32_t directory = get(4, 4);
  // A directory starts with a 2-byte entry count, and each entry is 12 bytes: tag, type, count,
  // then the value or an offset to it.
  for (uint32_t i = 0, entries = get(directory, 2); i < entries; ++i) {
    const size_t entry = directory + 2 + size_t{i} * 12;
    if (get(entry, 2) != tag) continue;
    // SHORT values take 2 bytes; any other type is treated as a 4-byte LONG.
    const int size = get(entry + 2, 2) == TIFF_SHORT ? 2 : 4;
    const uint32_t count = get(entry + 4, 4);
    // Values totalling 4 bytes or less sit in the entry itself; longer arrays lie at the offset
    // stored there.
    const size_t values = count * size <= 4 ? entry + 8 : get(entry + 8, 4);
    // Writes the last value's bytes low first, keeping the file little-endian.
    for (int b = 0; b < size; ++b) tiff.at(values + (count - 1) * size + b) = char(bytes >> 8 * b);
    return;
  }
  // Reached only when the directory has no such tag.
  FAIL() << "no tag " << tag;
}

// libtiff mends a lone strip's short count itself, so the pictures have several strips or tiles.
TEST(TiffReaderTest, UncompressedStripsOrTilesShorterThanTheirRowsAreRefused) {
  // A 20 × 20 uncompressed RGB picture, written in strips and then in 16-pixel tiles.
  orvessa::test::TempFolder temp;
  for (const uint32_t tileSide : {0u, 16u}) {
    TiffLayout layout;
    layout.width = 20;
    layout.height = 20;
    layout.tileSide = tileSide;
    const auto path = temp / "short.tif";
    ASSERT_TRUE(WriteTestTiff(path, layout, PatternRgbSamples(20, 20)));
    std::string bytes = orvessa::test::ReadFileBytes(path);
    const auto decode = [](const std::string& file, framework::CodecDiagnostics* diagnostics) {
      return ReadTiff({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, false,
                      diagnostics);
    };
    // The untouched file must read, so a refusal below comes from the shortened count alone.
    ASSERT_FALSE(decode(bytes, nullptr).IsNull()) << "the whole file is read";
    // The last strip holds 4 rows of 60 bytes; every tile 16 rows of 48.
    const uint32_t whole = tileSide ? 16 * 48 : 4 * 60;
    // One byte short of the rows it must hold: 239 bytes for the strip and 767 for the tile.
    SetLastByteCount(bytes, tileSide ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, whole - 1);
    framework::CodecDiagnostics diagnostics;
    EXPECT_TRUE(decode(bytes, &diagnostics).IsNull()) << tileSide;
    // The refusal must be explained with "too short" in the first diagnostic.
    EXPECT_NE(diagnostics.FirstMessage().find("too short"), std::string::npos)
        << tileSide << ": " << diagnostics.FirstMessage();
  }
}

// Declares 70000 × 1, 1 × 70000 and 40000 × 40000 pixels while storing a single row.
TEST(TiffReaderTest, AbsurdDimensionsAreRefusedBeforeAllocating) {
  orvessa::test::TempFolder temp;
  // Sizes over the limits, with next to no data behind them: a reader that allocated first
  // would ask for gigabytes.
  const std::pair<uint32_t, uint32_t> sizes[] = {{70000, 1}, {1, 70000}, {40000, 40000}};
  for (const auto& [width, height] : sizes) {
    TiffLayout layout;
    layout.width = width;
    // The file is written one row tall, so only width × 3 zero bytes of data exist.
    layout.height = 1;
    const auto path = temp / "absurd.tif";
    ASSERT_TRUE(WriteTestTiff(path, layout, std::vector<uint8_t>(size_t{width} * 3)));
    // Rewrite ImageLength in the directory to claim the huge height without the data.
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(path.c_str(), "r+"), &TIFFClose);
    ASSERT_TRUE(tif);
    // libtiff rewrites ImageLength in place, and TIFFRewriteDirectory stores the changed
    // directory.
    ASSERT_TRUE(TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, height));
    ASSERT_TRUE(TIFFRewriteDirectory(tif.get()));
    // Closes the file so the rewritten directory is on disk before Read opens it.
    tif.reset();
    EXPECT_TRUE(Read(path).IsNull()) << width << "x" << height;
  }
}

}  // namespace
}  // namespace orvessa::kit

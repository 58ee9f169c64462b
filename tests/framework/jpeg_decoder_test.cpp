/*
 * Tests ReadJpeg against the public libjpeg test files and against fixtures this file encodes with
 * libjpeg itself: grey, YCbCr, Adobe CMYK and YCCK, in baseline, progressive and arithmetic
 * coding. Each is decoded whole and at reduced scales, from a byte vector and from a ByteStream
 * fed in pieces. Encode turns a Fixture into JPEG bytes in memory. Blocks and FromPicture build
 * fixtures, and Compare and ExpectBlocks judge the decoded Pictures. WithFrameSize, Prefix and
 * CutWithEndMarker damage valid files, and the tests check that the result is a null Picture. Two
 * tests use EXPECT_EXIT to measure memory or cost in a fresh process.
 */
#include "framework/jpeg/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "framework/codec_diagnostics.h"
#include "framework/scaled_drawing.h"
#include "support/image_magick.h"
#include "support/pnm_file.h"
#include "support/read_cost.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace orvessa::framework {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads a file from the public test data; the string only carries its raw bytes into the vector.
Bytes SharedFile(const std::string& relative) {
  const std::string text = test::ReadFileBytes(test::PublicTestData(relative));
  return Bytes(text.begin(), text.end());
}

// Decodes a public test file whole, with no diagnostics and no reduced size.
Picture DecodeShared(const std::string& relative) {
  return ReadJpeg(SharedFile(relative));
}

Picture ReadPpm(const std::string& relative) {
  return test::ReadPnmFile(test::PublicTestData(relative));
}

// The largest absolute difference of any one channel, and the mean over every channel of every
// pixel, both in levels from 0 to 255.
struct Difference {
  int largest = 0;
  double mean = 0;
};

// Reads b over a's width and height, so callers check that the sizes match first. Only the shifts
// 0, 8 and 16 are compared, so alpha never counts. Example: 0xff102030 against 0xff122c30 differ
// by 2, 12 and 0. largest becomes 12 and the pixel adds 14 to total.
Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  long total = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const uint32_t p = a.Row(y)[x], q = b.Row(y)[x];
      for (int shift : {0, 8, 16}) {
        const int delta = std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
        d.largest = std::max(d.largest, delta);
        total += delta;
      }
    }
  }
  // The mean divides by three channels per pixel, so it stays in levels rather than summing over
  // channels.
  d.mean = double(total) / (3.0 * a.Width() * a.Height());
  return d;
}

// The top byte, alpha, must be 0xff for every pixel of a decoded JPEG.
bool EveryPixelOpaque(const Picture& picture) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if ((picture.Row(y)[x] >> 24) != 0xff) return false;
  return true;
}

// The encoder's side of each fixture: samples as libjpeg takes them, and how it stores them.
struct Fixture {
  // given is the colour space of the samples handed to libjpeg, and stored is the one libjpeg
  // writes into the file. samples holds width times height times components bytes, row after row.
  int width = 0, height = 0, components = 0;
  J_COLOR_SPACE given = JCS_UNKNOWN, stored = JCS_UNKNOWN;
  Bytes samples = {};
  // For CMYK this decides whether ReadJpeg takes the samples as inverted; the CMYK tests below
  // compare both settings.
  bool adobeMarker = true;
  bool progressive = false;
  bool arithmetic = false;
  int quality = 100;
  // When not empty, replaces libjpeg's scan script; each entry describes one scan.
  std::vector<jpeg_scan_info> scans = {};
};

// Compresses into a buffer that jpeg_mem_dest allocates, copies it into the vector and frees it.
// Errors go to libjpeg's standard error manager, whose default handler exits the process, so every
// fixture must be one libjpeg accepts.
Bytes Encode(Fixture fixture) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(fixture.width);
  info.image_height = JDIMENSION(fixture.height);
  info.input_components = fixture.components;
  info.in_color_space = fixture.given;
  // jpeg_set_defaults bases its choices on in_color_space, so that field must be set first. The
  // settings after it override what it chose.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, fixture.stored);
  info.write_Adobe_marker = fixture.adobeMarker;
  // TRUE forces baseline-compatible quantization tables, with every entry within 8 bits.
  jpeg_set_quality(&info, fixture.quality, TRUE);
  if (fixture.progressive) jpeg_simple_progression(&info);
  info.arith_code = fixture.arithmetic;
  // Set after jpeg_simple_progression, so a custom script replaces the one that call made.
  if (!fixture.scans.empty()) {
    info.scan_info = fixture.scans.data();
    info.num_scans = int(fixture.scans.size());
  }
  // TRUE writes every table into the file, so the file can be decoded on its own.
  jpeg_start_compress(&info, TRUE);
  const size_t stride = size_t(fixture.width) * size_t(fixture.components);
  while (info.next_scanline < info.image_height) {
    // Row n starts n times stride bytes in. Example: 64 wide with 3 components gives a stride of
    // 192, so row 2 starts at byte 384.
    JSAMPROW row = fixture.samples.data() + info.next_scanline * stride;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_finish_compress flushes the last bytes, so buffer and size are final only after it.
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Flat blocks 16 wide and 32 high side by side, one per sample tuple, so that neither the DCT nor
// chroma subsampling blurs one block into the next; high enough to be decoded at a reduced scale.
Fixture Blocks(const std::vector<Bytes>& colours, J_COLOR_SPACE given, J_COLOR_SPACE stored) {
  // The component count comes from the first tuple, so every tuple must have that many samples.
  const int components = int(colours.front().size());
  Fixture f{.width = int(colours.size()) * 16,
            .height = 32,
            .components = components,
            .given = given,
            .stored = stored};
  // Column x takes tuple x / 16. With four colours the width is 64, and columns 16 to 31 hold the
  // second colour.
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      for (uint8_t sample : colours[size_t(x / 16)]) f.samples.push_back(sample);
  return f;
}

// Each pixel is split into red, green and blue bytes, and libjpeg converts them to YCbCr as it
// stores them.
Fixture FromPicture(const Picture& picture) {
  Fixture f{.width = picture.Width(),
            .height = picture.Height(),
            .components = 3,
            .given = JCS_RGB,
            .stored = JCS_YCbCr};
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const uint32_t p = picture.Row(y)[x];
      f.samples.insert(f.samples.end(), {Red(p), Green(p), Blue(p)});
    }
  }
  return f;
}

// The blocks of a picture decoded at 1/scale: blockSide pixels each.
void ExpectBlocks(const Picture& picture, const std::vector<uint32_t>& expected, int tolerance,
                  int blockSide = 16) {
  ASSERT_FALSE(picture.IsNull());
  // The width must be exactly the number of blocks times blockSide. Four blocks at a quarter of 16
  // give 16.
  ASSERT_EQ(picture.Width(), int(expected.size()) * blockSide);
  EXPECT_TRUE(EveryPixelOpaque(picture));
  for (size_t i = 0; i < expected.size(); ++i) {
    // The centre of each block lies furthest from the neighbouring blocks. With blockSide 4 that
    // is pixel 2 of each block, on row 2.
    const int centre = blockSide / 2;
    const uint32_t got = picture.Row(centre)[i * blockSide + centre], want = expected[i];
    EXPECT_NEAR(Red(got), Red(want), tolerance) << "block " << i;
    EXPECT_NEAR(Green(got), Green(want), tolerance) << "block " << i;
    EXPECT_NEAR(Blue(got), Blue(want), tolerance) << "block " << i;
  }
}

TEST(JpegDecoderTest, SuiteFilesDecodeToTheReferencePixels) {
  // The three files carry the same picture, so each is measured against this one reference.
  const Picture reference = ReadPpm("jpeg/testorig.ppm");
  ASSERT_FALSE(reference.IsNull());
  const struct {
    const char* file;
    int largest;
    double mean;
  } cases[] = {
      {"jpeg/testorig.jpg", 4, 0.25},
      {"jpeg/testimgint.jpg", 20, 0.6},  // encoded again from the reference
      {"jpeg/testimgari.jpg", 20, 0.6},  // the same, arithmetic-coded
  };
  for (const auto& c : cases) {
    const Picture picture = DecodeShared(c.file);
    ASSERT_FALSE(picture.IsNull()) << c.file;
    ASSERT_EQ(picture.Width(), reference.Width()) << c.file;
    ASSERT_EQ(picture.Height(), reference.Height()) << c.file;
    EXPECT_TRUE(EveryPixelOpaque(picture)) << c.file;
    const Difference d = Compare(picture, reference);
    EXPECT_LE(d.largest, c.largest) << c.file;
    EXPECT_LE(d.mean, c.mean) << c.file;
  }
  const Picture huffman = DecodeShared("jpeg/testimgint.jpg");
  const Picture arithmetic = DecodeShared("jpeg/testimgari.jpg");
  // Entropy coding loses nothing, so the two decodes must match exactly rather than within a
  // tolerance.
  EXPECT_EQ(huffman.Image(), arithmetic.Image()) << "the same coefficients, coded two ways";
}

TEST(JpegDecoderTest, ProgressiveDecodesLikeBaseline) {
  const Picture reference = ReadPpm("jpeg/testorig.ppm");
  // The reference is encoded twice from the same samples, differing only in libjpeg's default
  // progressive script.
  Fixture baseline = FromPicture(reference);
  Fixture progressive = baseline;
  progressive.progressive = true;
  const Picture fromBaseline = ReadJpeg(Encode(baseline));
  const Picture fromProgressive = ReadJpeg(Encode(progressive));
  ASSERT_FALSE(fromProgressive.IsNull());
  ASSERT_EQ(fromProgressive.Width(), reference.Width());
  ASSERT_EQ(fromProgressive.Height(), reference.Height());
  // The two codings keep the same coefficients, so the two decodes may differ by one rounding step
  // at most.
  EXPECT_LE(Compare(fromProgressive, fromBaseline).largest, 1);
  EXPECT_LE(Compare(fromProgressive, reference).mean, 2.0);
}

TEST(JpegDecoderTest, TwelveBitFailsCleanly) {
  // A file of 12-bit samples must give a null Picture.
  EXPECT_TRUE(DecodeShared("jpeg/monkey12.jpg").IsNull());
}

TEST(JpegDecoderTest, GreyComesOutAsEqualChannels) {
  // Four grey levels in blocks of one sample each. Each must come back with red, green and blue
  // equal to it, within one level.
  const Fixture grey = Blocks({{0}, {77}, {200}, {255}}, JCS_GRAYSCALE, JCS_GRAYSCALE);
  ExpectBlocks(ReadJpeg(Encode(grey)),
               {Rgb(0, 0, 0), Rgb(77, 77, 77), Rgb(200, 200, 200), Rgb(255, 255, 255)}, 1);
}

// Sample tuples as stored in the file, and the colours that viewers show for them.
const std::vector<Bytes> kInks = {
    {0, 0, 0, 0}, {255, 255, 255, 255}, {200, 100, 50, 220}, {30, 180, 90, 128}};
// Each shown channel is the sample times K divided by 255. Example: {200, 100, 50, 220} gives 200
// * 220 / 255 = 172.5, rounded to 173, then 86 and 43.
const std::vector<uint32_t> kInvertedInksShown = {Rgb(0, 0, 0), Rgb(255, 255, 255),
                                                  Rgb(173, 86, 43), Rgb(15, 90, 45)};
// Each shown channel is (255 - sample) times (255 - K) divided by 255. Example: {200, 100, 50,
// 220} gives 55 * 35 / 255 = 7.5, rounded to 8, then 21 and 28.
const std::vector<uint32_t> kPlainInksShown = {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(8, 21, 28),
                                               Rgb(112, 37, 82)};

TEST(JpegDecoderTest, AdobeCmykIsReadInverted) {
  // Encode writes the Adobe marker by default, so these inks are read inverted.
  const Fixture cmyk = Blocks(kInks, JCS_CMYK, JCS_CMYK);
  ExpectBlocks(ReadJpeg(Encode(cmyk)), kInvertedInksShown, 2);
}

// libjpeg turns YCCK back into CMYK before the inks are read. The extra colour transform is
// allowed one more level of tolerance.
TEST(JpegDecoderTest, YcckIsReadAsAdobeCmyk) {
  const Fixture ycck = Blocks(kInks, JCS_CMYK, JCS_YCCK);
  ExpectBlocks(ReadJpeg(Encode(ycck)), kInvertedInksShown, 3);
}

// Without the marker, all zeros show as white and all 255s as black, the reverse of the inverted
// reading.
TEST(JpegDecoderTest, CmykWithoutAdobeMarkerIsReadPlain) {
  Fixture cmyk = Blocks(kInks, JCS_CMYK, JCS_CMYK);
  cmyk.adobeMarker = false;
  ExpectBlocks(ReadJpeg(Encode(cmyk)), kPlainInksShown, 2);
}

// Inks of every strength side by side: smooth fields with noise on top, each channel its own.
Bytes PhotoLikeInks(int width, int height) {
  // A fixed seed gives the same samples on every run.
  std::mt19937 random(5);
  Bytes samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Four fields per pixel: a ramp across, a ramp down, a diagonal ramp, and a pattern from the
      // product of x and y. Noise from -20 to 20 goes on each, and the result is clamped to 0 to
      // 255.
      const int field[4] = {x * 255 / width, y * 255 / height, (x + y) * 255 / (width + height),
                            255 - (x * y) % 256};
      for (const int value : field)
        samples.push_back(uint8_t(std::clamp(value + int(random() % 41) - 20, 0, 255)));
    }
  }
  return samples;
}

// Every channel of every pixel of ours against ImageMagick's decode of the same file, which
// shares libjpeg's inverse transform with ours: the same inks, so the same colours up to the
// rounding of the last step.
void ExpectSameColoursAsImageMagick(const Bytes& jpeg, const test::TempFolder& temp) {
  const auto path = temp.WriteFile("inks.jpg", std::string(jpeg.begin(), jpeg.end()));
  // ImageMagick reads the file written to disk, while ours decodes the same bytes from memory.
  const Picture theirs = test::ReadWithImageMagick(path);
  const Picture ours = ReadJpeg(jpeg);
  ASSERT_FALSE(theirs.IsNull());
  ASSERT_FALSE(ours.IsNull());
  ASSERT_EQ(ours.Width(), theirs.Width());
  ASSERT_EQ(ours.Height(), theirs.Height());
  // The shifts 0, 8 and 16 pick blue, green and red, so shift / 8 indexes these names.
  const char* names[] = {"blue", "green", "red"};
  for (const int shift : {0, 8, 16}) {
    int largest = 0, differing = 0;
    for (int y = 0; y < ours.Height(); ++y) {
      for (int x = 0; x < ours.Width(); ++x) {
        const int delta = std::abs(int((ours.Row(y)[x] >> shift) & 0xff) -
                                   int((theirs.Row(y)[x] >> shift) & 0xff));
        largest = std::max(largest, delta);
        differing += delta != 0;
      }
    }
    EXPECT_LE(largest, 1) << names[shift / 8];
    // Besides no difference above one level, at most one pixel in a hundred may differ at all.
    EXPECT_LE(differing, ours.Width() * ours.Height() / 100) << names[shift / 8];
  }
}

TEST(JpegDecoderTest, InkColoursAreThoseOfAnIndependentDecode) {
  if (!test::ImageMagickInstalled()) GTEST_SKIP() << "ImageMagick is not installed";
  // Neither side is a multiple of 8, so the blocks at the right and bottom edges carry padding.
  constexpr int kWidth = 61, kHeight = 37;
  const Bytes inks = PhotoLikeInks(kWidth, kHeight);
  test::TempFolder temp;
  // ImageMagick writes inks as YCCK, marked as Adobe's and inverted as Adobe's are.
  const auto raw = temp.WriteFile("inks.cmyk", std::string(inks.begin(), inks.end()));
  const auto written = temp / "written.jpg";
  // The raw bytes are read as 8-bit CMYK of the given size and written as a JPEG at quality 100.
  ASSERT_TRUE(test::RunImageMagick({"-size", QString("%1x%2").arg(kWidth).arg(kHeight), "-depth",
                                    "8", "cmyk:" + QString::fromStdString(raw.native()), "-quality",
                                    "100", QString::fromStdString(written.native())}));
  const std::string byImageMagick = test::ReadFileBytes(written);
  const Fixture ours{.width = kWidth,
                     .height = kHeight,
                     .components = 4,
                     .given = JCS_CMYK,
                     .stored = JCS_CMYK,
                     .samples = inks};
  // The same inks stored as YCCK instead of plain CMYK, both with libjpeg's Adobe marker.
  Fixture ycck = ours;
  ycck.stored = JCS_YCCK;
  const struct {
    const char* name;
    Bytes jpeg;
  } cases[] = {
      {"ImageMagick's YCCK", Bytes(byImageMagick.begin(), byImageMagick.end())},
      {"libjpeg's Adobe CMYK", Encode(ours)},
      {"libjpeg's YCCK", Encode(ycck)},
  };
  // Three codings of the same inks; each must decode as ImageMagick decodes it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameColoursAsImageMagick(c.jpeg, temp);
  }
}

// Integer division: a 64 x 32 fixture asks for 16 x 8, which is exactly 1/4 of it.
PictureSize AQuarter(PictureSize full) {
  return {full.Width / 4, full.Height / 4};
}

TEST(JpegDecoderTest, AtAQuarterEveryKindKeepsItsColours) {
  const std::vector<Bytes> colours = {{0, 0, 0}, {230, 40, 20}, {30, 200, 90}, {255, 255, 255}};
  const std::vector<uint32_t> shown = {Rgb(0, 0, 0), Rgb(230, 40, 20), Rgb(30, 200, 90),
                                       Rgb(255, 255, 255)};
  // Both fixtures hold the same four colours, varied only in coding, so they share the expected
  // colours in shown.
  Fixture progressive = Blocks(colours, JCS_RGB, JCS_YCbCr);
  progressive.progressive = true;
  Fixture arithmetic = Blocks(colours, JCS_RGB, JCS_YCbCr);
  arithmetic.arithmetic = true;
  const struct {
    const char* name;
    Fixture fixture;
    std::vector<uint32_t> expected;
    int tolerance;
  } cases[] = {
      {"grey",
       Blocks({{0}, {77}, {200}, {255}}, JCS_GRAYSCALE, JCS_GRAYSCALE),
       {Rgb(0, 0, 0), Rgb(77, 77, 77), Rgb(200, 200, 200), Rgb(255, 255, 255)},
       1},
      {"Adobe CMYK", Blocks(kInks, JCS_CMYK, JCS_CMYK), kInvertedInksShown, 2},
      {"YCCK", Blocks(kInks, JCS_CMYK, JCS_YCCK), kInvertedInksShown, 3},
      {"YCbCr", Blocks(colours, JCS_RGB, JCS_YCbCr), shown, 3},
      {"progressive", progressive, shown, 3},
      {"arithmetic", arithmetic, shown, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No diagnostics are passed, and the wanted size is derived from the full size.
    const Picture reduced = ReadJpeg(Encode(c.fixture), nullptr, AQuarter);
    ExpectBlocks(reduced, c.expected, c.tolerance, 4);
    // The blocks are 32 high, so a quarter is 8 rows. FullSize still reports the size in the file,
    // not the decoded one.
    EXPECT_EQ(reduced.Height(), 8);
    EXPECT_EQ(reduced.FullSize(), (PictureSize{c.fixture.width, 32}));
  }
}

// Crops the top-left width x height of the reference photo and encodes it as YCbCr at quality 100.
Bytes PhotoJpeg(int width, int height) {
  return Encode(
      FromPicture(Picture(ReadPpm("jpeg/testorig.ppm").Image().copy(0, 0, width, height))));
}

TEST(JpegDecoderTest, ReducedScaleChoosesTheSmallestFaithfulScaleThatHoldsTheSize) {
  const struct {
    const char* why;
    Bytes jpeg;
    PictureSize wanted;
    PictureSize decoded;
    int reduction;
  } cases[] = {
      // Sides that every scale divides: the smallest scale that holds the size.
      {"exactly 1/8", PhotoJpeg(224, 144), {28, 18}, {28, 18}, 8},
      {"one more column: 2/8", PhotoJpeg(224, 144), {29, 10}, {56, 36}, 4},
      {"one more row than 2/8 has: 1/2, never 3/8", PhotoJpeg(224, 144), {1, 37}, {112, 72}, 2},
      {"wider than 3/8 would be", PhotoJpeg(224, 144), {85, 1}, {112, 72}, 2},
      {"1/2", PhotoJpeg(224, 144), {112, 72}, {112, 72}, 2},
      {"more than half: the whole picture", PhotoJpeg(224, 144), {113, 72}, {224, 144}, 1},
      {"larger: the whole picture", PhotoJpeg(224, 144), {400, 300}, {224, 144}, 1},
      // Odd sides, 227x149: the last column at 1/8 is 3/8 picture, 5/8 padding, and would weigh
      // 0.23 in the result; at 1/4 it weighs 0.09.
      {"padding weighs at 1/8: 1/4", SharedFile("jpeg/testorig.jpg"), {28, 1}, {57, 38}, 4},
      {"and at 1/4 (0.19): 1/2", SharedFile("jpeg/testorig.jpg"), {56, 30}, {114, 75}, 2},
      {"and at 1/2 (0.25): whole", SharedFile("jpeg/testorig.jpg"), {113, 74}, {227, 149}, 1},
      // Four blocks a side at the least.
      {"31 wide: whole", PhotoJpeg(31, 144), {3, 14}, {31, 144}, 1},
      {"32 wide: 1/8", PhotoJpeg(32, 144), {4, 18}, {4, 18}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The wanted size is returned whatever full size is passed. Example: 224 x 144 wanting 29 x 10
    // rules out 1/8, which gives 28 x 18, and 2/8 holds it at 56 x 36. Wanting 1 x 37 rules out
    // 2/8, whose height is 36. 3/8 would give 84 x 54 and hold it, yet 1/2 is chosen.
    const Picture picture = ReadJpeg(c.jpeg, nullptr, [&](PictureSize) { return c.wanted; });
    ASSERT_FALSE(picture.IsNull());
    const PictureSize full = picture.FullSize();
    EXPECT_EQ(picture.Width(), c.decoded.Width);
    EXPECT_EQ(picture.Height(), c.decoded.Height);
    // ShownArea is the full size divided by the reduction and keeps fractions. For 227 x 149 at
    // 1/4 that is 56.75 by 37.25, while the decoded picture rounds up to 57 x 38.
    EXPECT_EQ(picture.ShownArea(), (PictureArea{0, 0, double(full.Width) / c.reduction,
                                                double(full.Height) / c.reduction}));
  }
  const Picture whole =
      ReadJpeg(SharedFile("jpeg/testorig.jpg"), nullptr, [](PictureSize) { return std::nullopt; });
  EXPECT_EQ(whole.Width(), 227) << "no size wanted";
  EXPECT_EQ(whole.FullSize(), (PictureSize{227, 149}));
}

TEST(JpegDecoderTest, AReducedDecodeLooksLikeTheWholeOneScaledDown) {
  // Sides that every scale divides, so that both pictures cover the same ground.
  const Picture photo(ReadPpm("jpeg/testorig.ppm").Image().copy(0, 0, 224, 144));
  Fixture arithmetic = FromPicture(photo);
  arithmetic.arithmetic = true;
  // The same photo in Huffman and in arithmetic coding; the reduced transform must behave alike in
  // both.
  for (const Fixture& fixture : {FromPicture(photo), arithmetic}) {
    const Bytes jpeg = Encode(fixture);
    const Picture whole = ReadJpeg(jpeg);
    // 1, 2 and 4 eighths of 224 give 28, 56 and 112 columns.
    for (const int eighths : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message()
                   << eighths << "/8" << (fixture.arithmetic ? ", arithmetic" : ""));
      const Picture reduced = ReadJpeg(jpeg, nullptr, [eighths](PictureSize full) {
        return PictureSize{full.Width * eighths / 8, full.Height * eighths / 8};
      });
      ASSERT_EQ(reduced.Width(), 28 * eighths);
      // Scales the whole decode down into a picture the size of the reduced one, as a yardstick
      // for it.
      Picture scaled(reduced.Width(), reduced.Height());
      DrawPictureScaled(scaled, whole);
      // The decoder's reduced transform filters differently from the area average: on this
      // detailed photo by under one level on average and 11 at most (at 1/2).
      const Difference d = Compare(reduced, scaled);
      EXPECT_LE(d.mean, 1.0);
      EXPECT_LE(d.largest, 16);
    }
  }
}

// The bytes handed out at most `piece` at a time, ending after `end` of them.
ByteStream Pieces(const Bytes& bytes, size_t piece, size_t end) {
  // bytes is captured by reference, so the vector must outlive the stream. at is the position
  // reached so far, kept from call to call by mutable.
  return [&bytes, piece, end, at = size_t{0}](std::span<uint8_t> out) mutable {
    // Each call gives the least of piece, the room in out, and what is left before end, where end
    // is cut to the vector's size. Example: piece 7 and end 10 give 7 bytes, then 3, then 0, which
    // ends the stream.
    const size_t count = std::min({piece, out.size(), std::min(end, bytes.size()) - at});
    std::copy_n(bytes.begin() + std::ptrdiff_t(at), count, out.begin());
    at += count;
    return count;
  };
}

TEST(JpegDecoderTest, AStreamDecodesLikeTheBytesHoweverItIsCutIntoPieces) {
  // Noise makes a file larger than two of the decoder's 64 kB reads.
  Picture noise(320, 240);
  uint32_t state = 1;
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width(); ++x)
      noise.Row(y)[x] = (state = state * 1664525 + 1013904223);
  const Bytes jpeg = Encode(FromPicture(noise));
  ASSERT_GT(jpeg.size(), size_t{128} << 10);
  const Picture whole = ReadJpeg(jpeg);
  // At a quarter, 320 columns become 80.
  const Picture quarter = ReadJpeg(jpeg, nullptr, AQuarter);
  ASSERT_FALSE(whole.IsNull());
  ASSERT_EQ(quarter.Width(), 80);
  // Pieces of 1 and 7 bytes cut markers and segment lengths at every place, while a piece the size
  // of the file hands over everything in one call.
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}, jpeg.size()}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece);
    EXPECT_EQ(ReadJpeg(Pieces(jpeg, piece, jpeg.size())).Image(), whole.Image());
    const Picture reduced = ReadJpeg(Pieces(jpeg, piece, jpeg.size()), nullptr, AQuarter);
    EXPECT_EQ(reduced.Image(), quarter.Image());
    EXPECT_EQ(reduced.FullSize(), (PictureSize{320, 240}));
  }
  // The stream ends with nothing, inside the start marker, in the headers, halfway, or two bytes
  // before the end, where the end marker would be.
  for (const size_t end : {size_t{0}, size_t{2}, size_t{300}, jpeg.size() / 2, jpeg.size() - 2}) {
    EXPECT_TRUE(ReadJpeg(Pieces(jpeg, 4096, end)).IsNull()) << "ends after " << end;
  }
}

// One DC scan, then every AC coefficient alone in a first scan at the given bit position and
// one refinement scan per lower bit: 1 + 63 * (bit + 1) scans, each of them valid.
Fixture ManyScans(int firstBit) {
  Fixture f = Blocks({{90}, {160}}, JCS_GRAYSCALE, JCS_GRAYSCALE);
  // Fields in libjpeg's order: one component, component index 0, spectral range Ss to Se, then the
  // previous bit position Ah and the current one Al. This is the DC scan, all in one pass.
  f.scans.push_back({1, {0}, 0, 0, 0, 0});
  for (int k = 1; k < 64; ++k) {
    // First scan of coefficient k, keeping the bits from firstBit upward.
    f.scans.push_back({1, {0}, k, k, 0, firstBit});
    // Each refinement adds one lower bit, Ah = bit + 1 and Al = bit, down to bit 0.
    for (int bit = firstBit - 1; bit >= 0; --bit) f.scans.push_back({1, {0}, k, k, bit + 1, bit});
  }
  return f;
}

// ManyScans(5) makes 1 + 63 * 6 = 379 scans, which must decode. ManyScans(9) makes 1 + 63 * 10 =
// 631, which must be refused.
TEST(JpegDecoderTest, HundredsOfScansAreRefused) {
  ExpectBlocks(ReadJpeg(Encode(ManyScans(5))), {Rgb(90, 90, 90), Rgb(160, 160, 160)}, 1);
  EXPECT_TRUE(ReadJpeg(Encode(ManyScans(9))).IsNull()) << "631 scans";
}

// Puts width and height into the first frame header (Huffman or arithmetic: SOF0..SOF2, SOF9,
// SOF10) of a JPEG.
Bytes WithFrameSize(Bytes jpeg, int width, int height) {
  // Starts at 2, past the start-of-image marker. i + 9 < size keeps every byte written below in
  // range.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    const uint8_t marker = jpeg[i + 1];
    if (jpeg[i] == 0xFF &&
        ((marker >= 0xC0 && marker <= 0xC2) || marker == 0xC9 || marker == 0xCA)) {
      // A frame marker is followed by a 2-byte length and a 1-byte precision, so the height sits
      // at i + 5 and i + 6 and the width at i + 7 and i + 8, most significant byte first.
      jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// Keeps the first length bytes; length must not exceed the vector's size.
Bytes Prefix(const Bytes& bytes, size_t length) {
  return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
}

TEST(JpegDecoderTest, MalformedInputGivesNull) {
  const Bytes baseline = SharedFile("jpeg/testorig.jpg");
  const Bytes arithmetic = SharedFile("jpeg/testimgari.jpg");
  Fixture progressiveFixture = FromPicture(ReadPpm("jpeg/testorig.ppm"));
  progressiveFixture.progressive = true;
  const Bytes progressive = Encode(progressiveFixture);
  // The start marker, then 300 bytes of i * 37 mod 251, which are the same on every run.
  Bytes garbage = {0xFF, 0xD8};
  for (int i = 0; i < 300; ++i) garbage.push_back(uint8_t(i * 37 % 251));

  // 65535 x 16385 is 1,073,790,975 pixels, just over 2^30. The 30000 x 30000 progressive case
  // claims 900 megapixels.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"start marker only", {0xFF, 0xD8}},
      {"PNG", SharedFile("jpeg/vgl_5674_0098.png")},
      {"BMP", SharedFile("jpeg/vgl_6434_0018a.bmp")},
      {"PPM", SharedFile("jpeg/testorig.ppm")},
      {"garbage after the start marker", garbage},
      {"cut in the headers", Prefix(baseline, 100)},
      {"cut after the headers", Prefix(baseline, 700)},
      {"cut halfway", Prefix(baseline, baseline.size() / 2)},
      {"cut before the last rows", Prefix(baseline, baseline.size() - 200)},
      {"end marker missing", Prefix(baseline, baseline.size() - 2)},
      {"arithmetic cut halfway", Prefix(arithmetic, arithmetic.size() / 2)},
      {"progressive cut halfway", Prefix(progressive, progressive.size() / 2)},
      {"progressive without its last scan", Prefix(progressive, progressive.size() - 300)},
      {"65535 x 65535", WithFrameSize(baseline, 65535, 65535)},
      {"over a gigapixel", WithFrameSize(baseline, 65535, 16385)},
      {"zero width", WithFrameSize(baseline, 0, 149)},
      // Within the picture limits, but the data runs out long before the picture is whole.
      {"progressive 30000 x 30000", WithFrameSize(progressive, 30000, 30000)},
  };
  for (const auto& c : cases) EXPECT_TRUE(ReadJpeg(c.bytes).IsNull()) << c.name;
  // These two checks show that the failures above come from the damage and not from the files
  // themselves.
  EXPECT_FALSE(ReadJpeg(baseline).IsNull()) << "the uncut file itself decodes";
  EXPECT_FALSE(ReadJpeg(progressive).IsNull()) << "the uncut progressive file decodes";
}

Bytes CutWithEndMarker(const Bytes& jpeg, size_t length) {
  // With FF D9 appended, the file ends properly, so a cut can only be told from scan data that
  // runs short.
  Bytes cut = Prefix(jpeg, length);
  cut.insert(cut.end(), {0xFF, 0xD9});
  return cut;
}

TEST(JpegDecoderTest, ASequentialScanCutShortIsRefusedInBothCodings) {
  for (const bool arithmetic : {false, true}) {
    // A fresh Fixture in each pass, so arithmetic is the only difference between the two runs.
    Fixture fixture = FromPicture(ReadPpm("jpeg/testorig.ppm"));
    fixture.arithmetic = arithmetic;
    const Bytes whole = Encode(fixture);
    ASSERT_FALSE(ReadJpeg(whole).IsNull());
    for (const double kept : {0.2, 0.35, 0.5, 0.65, 0.8}) {
      SCOPED_TRACE(testing::Message() << (arithmetic ? "arithmetic, " : "Huffman, ") << kept
                                      << " kept and an end marker appended");
      // Example: kept 0.5 of a 10,000-byte file keeps 5,000 bytes, then the two marker bytes.
      const Bytes cut = CutWithEndMarker(whole, size_t(double(whole.size()) * kept));
      // Collects what the decoder reports, so the test can ask whether it saw an error and not
      // only whether it gave null.
      CodecDiagnostics diagnostics;
      EXPECT_TRUE(ReadJpeg(cut, &diagnostics).IsNull());
      // The zeros that the arithmetic decoder reads past the end make a code it cannot decode
      // now and then; where they do not, the rows after the end are not one colour.
      EXPECT_TRUE(diagnostics.HadError());
      // The reduced transform reads the same scans, so it must refuse the same cut files.
      EXPECT_TRUE(ReadJpeg(cut, nullptr, AQuarter).IsNull()) << "at a reduced scale";
    }
  }
}

// Textured rows above a lower third that is flat or a gentle gradient, as a backdrop is.
enum class LowerThird { Flat, Gradient };

// The noise generator has a fixed start, so every call with the same arguments gives the same
// picture.
Picture Backdrop(int width, int height, LowerThird lower) {
  Picture picture(width, height);
  uint32_t noise = 7;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525 + 1013904223;
      // Rows below two thirds of the height form the lower third. At height 480 that is y from 321
      // to 479.
      if (y > height * 2 / 3) {
        // The gradient falls from 200 to 181 at the bottom row, where 479 * 20 / 480 is 19. Green
        // and blue sit 10 and 20 below red.
        const int level = lower == LowerThird::Flat ? 200 : 200 - y * 20 / height;
        picture.Row(y)[x] = Rgb(uint8_t(level), uint8_t(level - 10), uint8_t(level - 20));
      } else {
        // noise >> 28 adds 0 to 15 to a wave from -40 to 40. Green takes half of the wave.
        const int wave = int(40 * std::sin(x * 0.05) * std::cos(y * 0.07) + (noise >> 28));
        picture.Row(y)[x] = Rgb(uint8_t(90 + wave), uint8_t(120 + wave / 2), uint8_t(60 + wave));
      }
    }
  }
  return picture;
}

// An arithmetic encoder drops the zero bytes that end its data, so a scan whose last rows cost no
// bits ends its data rows before the picture does (in these files the sequential scan over a flat
// area, a progressive file's last scans over either area): such files are whole.
TEST(JpegDecoderTest, AnArithmeticScanWhoseDataEndsInAFlatAreaIsWhole) {
  const struct {
    const char* name;
    Picture picture;
  } cases[] = {
      {"flat lower third", Backdrop(640, 480, LowerThird::Flat)},
      {"flat lower third, odd size", Backdrop(333, 251, LowerThird::Flat)},
      {"gradient lower third", Backdrop(640, 480, LowerThird::Gradient)},
      {"all flat", Picture(300, 200)},
  };
  for (const auto& c : cases) {
    for (const bool progressive : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (progressive ? ", progressive" : ""));
      Fixture huffman = FromPicture(c.picture);
      huffman.progressive = progressive;
      // At quality 50 the quantizer is coarser, which leaves more coefficients in flat areas at
      // zero.
      huffman.quality = 50;
      Fixture arithmetic = huffman;
      arithmetic.arithmetic = true;
      const Bytes huffmanBytes = Encode(huffman), arithmeticBytes = Encode(arithmetic);
      const Picture expected = ReadJpeg(huffmanBytes);
      ASSERT_FALSE(expected.IsNull());
      // Arithmetic data that ends before the last rows must still decode whole rather than be
      // taken for a cut file.
      const Picture decoded = ReadJpeg(arithmeticBytes);
      ASSERT_FALSE(decoded.IsNull());
      EXPECT_EQ(decoded.Image(), expected.Image()) << "the same coefficients, coded two ways";
      // The reduced scale must also treat the early end as whole, and agree exactly with the
      // Huffman decode at that scale.
      const Picture reduced = ReadJpeg(arithmeticBytes, nullptr, AQuarter);
      ASSERT_FALSE(reduced.IsNull());
      EXPECT_EQ(reduced.Image(), ReadJpeg(huffmanBytes, nullptr, AQuarter).Image());
    }
  }
}

TEST(JpegDecoderTest, AFewArithmeticBytesClaimingAHugePictureAreRefusedCheaply) {
  Fixture flat = Blocks({{128}}, JCS_GRAYSCALE, JCS_GRAYSCALE);
  flat.arithmetic = true;
  Fixture flatColour = Blocks({{90, 160, 30}}, JCS_RGB, JCS_YCbCr);
  flatColour.arithmetic = true;
  flatColour.progressive = true;
  // One grey sequential fixture and one colour progressive fixture, both arithmetic-coded.
  for (const Fixture& fixture : {flat, flatColour}) {
    SCOPED_TRACE(fixture.progressive ? "progressive colour" : "grey");
    // A flat picture of any size codes in a few bytes: these decode to 307 megapixels.
    const Bytes bomb = WithFrameSize(Encode(fixture), 36390, 8449);
    ASSERT_LT(bomb.size(), 800u);
    // The threadsafe style starts the test program anew for the child, so the cost it measures is
    // that of this read alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Bounds far above what a refusal takes, far below what decoding the whole picture takes.
    EXPECT_EXIT(
        test::ReadAndExitWithTheCost("the bomb", [&] { return ReadJpeg(bomb).IsNull(); },
                                     {.peakRise = int64_t{50} << 20, .processorSeconds = 5.0}),
        testing::ExitedWithCode(0), "as expected");
  }
}

// Stray bytes between two segments draw only a warning from libjpeg; the pixels are all there.
TEST(JpegDecoderTest, StrayBytesBetweenSegmentsAreHarmless) {
  const Bytes clean = SharedFile("jpeg/testorig.jpg");
  // The first segment's 2-byte length sits at bytes 4 and 5 and counts itself but not its marker,
  // so the next segment starts at 4 + length. Example: a length of 16 gives byte 20.
  const size_t afterApp0 = 4 + (size_t(clean[4]) << 8 | clean[5]);
  ASSERT_EQ(clean[afterApp0], 0xFF);
  Bytes stray = clean;
  // Three bytes that start no marker, inserted between the first segment and the next.
  stray.insert(stray.begin() + std::ptrdiff_t(afterApp0), {0x00, 0x11, 0x22});
  const Picture picture = ReadJpeg(stray);
  ASSERT_FALSE(picture.IsNull());
  // The stray bytes lie outside every segment, so the pixels must match the clean file's exactly.
  EXPECT_EQ(picture.Image(), ReadJpeg(clean).Image());
}

}  // namespace
}  // namespace orvessa::framework

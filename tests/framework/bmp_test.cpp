/*
 * Reads hand-built BMP files with ReadBmp and compares every pixel with the expected picture.
 * BmpBytes assembles the file header, an info header of the chosen size, masks, palette and raw
 * pixel data, so each case states its fields and bytes directly. The ReadCases table covers bit
 * depths, header variants, bitfield masks and RLE4 and RLE8 escapes. Further tests cover malformed
 * files giving a null picture, RLE data cut at every length, RLE that keeps moving right, and
 * sample files checked against Qt's own decoding.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "framework/bmp/bmp_reader.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "support/test_pictures.h"

namespace orvessa::framework {
namespace {

using test::PictureFromRows;
using test::SamePixels;

// Opaque colours as 0xAARRGGBB; K is also the colour the cases expect for pixels nothing painted
// and for indexes outside the palette.
constexpr uint32_t R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, W = 0xffffffff, K = 0xff000000;

// Little-endian: Le(0x1234, 2) gives the bytes 0x34 then 0x12, and the char cast keeps only the
// low byte of each shift.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

// A BMP file put together field by field, so each case shows exactly the bytes it tests.
struct BmpBytes {
  // The defaults describe a 1x1, 24-bit, uncompressed picture with a 40-byte info header.
  uint32_t headerSize = 40;
  int32_t width = 1;
  // A positive height stores rows bottom-up and a negative one top-down, as EightBitTopDown uses.
  int32_t height = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> masks = {};    // inside the header from 52 bytes up, else after it
  std::vector<uint32_t> palette = {};  // 0xRRGGBB
  std::string pixels = {};

  std::string Build() const {
    std::string info = Le(headerSize, 4);
    std::string extraMasks;
    // The 12-byte OS/2 core header holds width and height in 2 bytes each and has no compression
    // or colour-count fields.
    if (headerSize == 12) {
      info += Le(width, 2) + Le(height, 2) + Le(1, 2) + Le(bitCount, 2);
    } else {
      // After size, width, height, planes (1) and bit count come compression, an image size of 0,
      // horizontal and vertical resolution of 2835, colours used, and colours important (0).
      info += Le(width, 4) + Le(height, 4) + Le(1, 2) + Le(bitCount, 2) + Le(compression, 4) +
              Le(0, 4) + Le(2835, 4) + Le(2835, 4) + Le(colorsUsed, 4) + Le(0, 4);
      std::string maskBytes;
      for (uint32_t mask : masks) maskBytes += Le(mask, 4);
      // From 52 bytes up the masks sit inside the header; a 40-byte header with bitfields has them
      // straight after it.
      if (headerSize >= 52) {
        info += maskBytes;
      } else {
        extraMasks = maskBytes;
      }
      // Pads a larger header, such as 108 or 124 bytes, with zeros and cuts a smaller one; 16
      // keeps just size, width, height, planes and bit count.
      info.resize(headerSize, '\0');
    }
    std::string colours;
    for (uint32_t c : palette) {
      // Entries are stored blue, green, red; the 4-byte form adds a zero after each, while the
      // 12-byte core header does not.
      colours += std::string{char(c), char(c >> 8), char(c >> 16)};
      if (headerSize != 12) colours += '\0';
    }
    // The file header is 14 bytes, so with the default 40-byte header and no masks or palette the
    // pixels start at 54.
    const size_t offset = 14 + info.size() + extraMasks.size() + colours.size();
    // File header: "BM", the total size, four reserved zero bytes, then the offset of the pixel
    // data.
    return "BM" + Le(static_cast<uint32_t>(offset + pixels.size()), 4) + Le(0, 4) +
           Le(static_cast<uint32_t>(offset), 4) + info + extraMasks + colours + pixels;
  }
};

Picture Read(const std::string& bytes) {
  return ReadBmp(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

struct ReadCase {
  const char* name;
  BmpBytes file;
  Picture expected;
};

class BmpReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BmpReadTest, GivesExactPixels) {
  EXPECT_TRUE(SamePixels(GetParam().expected, Read(GetParam().file.Build())));
}

// Each row is padded to a multiple of 4 bytes, which is why the pixel strings end in zeros;
// escapes follow the RLE standard: 0 0 ends a line, 0 1 ends the bitmap, 0 2 is a delta.
std::vector<ReadCase> ReadCases() {
  // With colorsUsed 0 the palette runs up to the pixel offset, only two entries in
  // EightBitPaletteCutShortByPixelOffset; 10-bit values scale as v*255/1023 rounded: 1023 gives
  // 255, 512 gives 128, 3 gives 1, 700 gives 174.
  return {
      {"OneBitBottomUp",
       {.width = 3,
        .height = 2,
        .bitCount = 1,
        .palette = {0xff0000, 0x0000ff},
        .pixels = std::string("\xa0\0\0\0\x60\0\0\0", 8)},
       PictureFromRows({{R, B, B}, {B, R, B}})},
      {"TwoBit",
       {.width = 3,
        .bitCount = 2,
        .palette = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff},
        .pixels = std::string("\xd8\0\0\0", 4)},
       PictureFromRows({{W, G, B}})},
      // The entries after the declared colours are not the palette, though the file holds them.
      {"FourBitIndexPastDeclaredColoursIsBlack",
       {.width = 3,
        .bitCount = 4,
        .colorsUsed = 3,
        .palette = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff},
        .pixels = std::string("\x20\x30\0\0", 4)},
       PictureFromRows({{B, R, K}})},
      {"EightBitTopDown",
       {.width = 2,
        .height = -2,
        .bitCount = 8,
        .palette = {0xff0000, 0x00ff00, 0x0000ff},
        .pixels = std::string("\x01\x02\0\0\x00\x01\0\0", 8)},
       PictureFromRows({{G, B}, {R, G}})},
      {"EightBitPaletteCutShortByPixelOffset",
       {.width = 2,
        .bitCount = 8,
        .palette = {0xff0000, 0x00ff00},
        .pixels = std::string("\x01\xc8\0\0", 4)},
       PictureFromRows({{G, K}})},
      {"Sixteen555",
       {.width = 2, .bitCount = 16, .pixels = std::string("\x00\x7c\xff\x03", 4)},
       PictureFromRows({{R, 0xff00ffff}})},
      {"Sixteen565Bitfields",
       {.width = 2,
        .bitCount = 16,
        .compression = 3,
        .masks = {0xf800, 0x07e0, 0x001f},
        .pixels = std::string("\xe0\x07\x10\x84", 4)},
       PictureFromRows({{G, Rgb(132, 130, 132)}})},
      {"TwentyFourRowsPadded",
       {.width = 1, .height = 2, .pixels = std::string("\xff\0\0\0\0\0\xff\0", 8)},
       PictureFromRows({{R}, {B}})},
      {"ThirtyTwoAlphaDropped",
       {.width = 2, .bitCount = 32, .pixels = std::string("\x10\x20\x30\x00\x01\x02\x03\x80", 8)},
       PictureFromRows({{Rgb(0x30, 0x20, 0x10), Rgb(3, 2, 1)}})},
      {"ThirtyTwoBitfieldsInV5Header",
       {.headerSize = 124,
        .bitCount = 32,
        .compression = 3,
        .masks = {0x0000ff00, 0x00ff0000, 0xff000000},
        .pixels = "\x44\x33\x22\x11"},
       PictureFromRows({{Rgb(0x33, 0x22, 0x11)}})},
      {"ThirtyTwoTenBitBitfieldsScaledToEight",
       {.width = 2,
        .bitCount = 32,
        .compression = 3,
        .masks = {0x3ff00000, 0x000ffc00, 0x000003ff},
        .pixels = Le(1023 << 20 | 512 << 10 | 3, 4) + Le(1 << 10 | 700, 4)},
       PictureFromRows({{Rgb(255, 128, 1), Rgb(0, 0, 174)}})},
      {"V4Header",
       {.headerSize = 108, .width = 2, .pixels = std::string("\x01\x02\x03\x04\x05\x06\0\0", 8)},
       PictureFromRows({{Rgb(3, 2, 1), Rgb(6, 5, 4)}})},
      {"Os2CoreHeaderWithThreeBytePalette",
       {.headerSize = 12,
        .width = 2,
        .bitCount = 8,
        .palette = {0xff0000, 0x00ff00},
        .pixels = std::string("\x01\x00\0\0", 4)},
       PictureFromRows({{G, R}})},
      {"Os2V2ShortHeader",
       {.headerSize = 16, .bitCount = 24, .pixels = std::string("\x03\x02\x01\0", 4)},
       PictureFromRows({{Rgb(1, 2, 3)}})},
      {"Os2V2FullHeader",
       {.headerSize = 64,
        .bitCount = 4,
        .palette = {0, 0xffffff},
        .pixels = std::string("\x10\0\0\0", 4)},
       PictureFromRows({{W}})},
      {"Rle8RunsDeltaEndOfLineAndAbsolute",
       {.width = 4,
        .height = 3,
        .bitCount = 8,
        .compression = 1,
        .palette = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff},
        .pixels = std::string("\x02\x01"
                              "\x00\x02\x01\x01"
                              "\x01\x03"
                              "\x00\x00"
                              "\x00\x03\x00\x01\x02\x00"
                              "\x00\x01",
                              18)},
       PictureFromRows({{R, G, B, K}, {K, K, K, W}, {G, G, K, K}})},
      {"Rle4RunAndAbsoluteNibbles",
       {.width = 6,
        .bitCount = 4,
        .compression = 2,
        .palette = {0xff0000, 0x00ff00, 0x0000ff},
        .pixels = std::string("\x03\x12"
                              "\x00\x03\x01\x20"
                              "\x00\x01",
                              8)},
       PictureFromRows({{G, B, G, R, G, B}})},
      // Runs and absolute runs at the edge paint nothing, the absolute run's bytes are still
      // taken, and a delta past the edge leaves its row black up to the end of line.
      {"Rle8RowsRoundedUpPastTheRightEdge",
       {.width = 3,
        .height = 3,
        .bitCount = 8,
        .compression = 1,
        .palette = {0xff0000, 0x00ff00, 0x0000ff},
        .pixels = std::string("\x02\x00"
                              "\x03\x01"
                              "\x00\x00"
                              "\x00\x03\x02\x01\x00\x00"
                              "\x00\x04\x01\x01\x01\x01"
                              "\x00\x00"
                              "\x01\x02"
                              "\x00\x02\x07\x00"
                              "\x02\x00"
                              "\x00\x00"
                              "\x00\x01",
                              32)},
       PictureFromRows({{B, K, K}, {B, G, R}, {R, R, G}})},
      {"Rle4RunAndAbsoluteRunPastTheRightEdge",
       {.width = 3,
        .height = 2,
        .bitCount = 4,
        .compression = 2,
        .palette = {0xff0000, 0x00ff00, 0x0000ff},
        .pixels = std::string("\x04\x12"
                              "\x01\x22"
                              "\x00\x00"
                              "\x00\x03\x21\x00"
                              "\x00\x03\x11\x10"
                              "\x00\x01",
                              16)},
       PictureFromRows({{B, G, R}, {G, B, G}})},
      {"RleRunningPastTheBitmapIsCut",
       {.width = 2,
        .bitCount = 8,
        .compression = 1,
        .palette = {0, 0x00ff00},
        .pixels = std::string("\xff\x01"
                              "\x00\x02\xff\xff"
                              "\x05\x01",
                              8)},
       PictureFromRows({{G, G}})},
  };
}

// Each case is named after its name field, so a failure shows which file broke.
INSTANTIATE_TEST_SUITE_P(Fixtures, BmpReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReadTest, MalformedFilesGiveNull) {
  // A 2x1, 24-bit picture: one 6-byte row padded to 8, so the file is 54 + 8 = 62 bytes.
  const BmpBytes good{.width = 2, .pixels = std::string(8, '\x7f')};
  // The unchanged file must read, so each null below comes from the one change its case makes.
  ASSERT_FALSE(Read(good.Build()).IsNull());
  const std::string truncated = good.Build().substr(0, good.Build().size() - 3);
  std::string noSuchHeader = good.Build();
  // Byte 14 is the low byte of the info header's size.
  noSuchHeader[14] = 5;
  std::string offsetPastEnd = good.Build();
  // Byte 10 is the low byte of the pixel offset, turning 54 into 127 in a 62-byte file.
  offsetPastEnd[10] = '\x7f';
  // Copies good, applies one change and builds, so each case differs from good only in the fields
  // it names.
  auto with = [&good](auto change) {
    BmpBytes file = good;
    change(file);
    return file.Build();
  };
  // 40000 by 40000 is 1.6 billion pixels; INT_MIN has no positive int counterpart to serve as a
  // top-down height; bitfields are accepted at 16 and 32 bits and RLE8 at 8 bits only.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"magic only", "BM"},
      {"not a bmp", "GIF89a" + std::string(60, '\0')},
      {"truncated pixels", truncated},
      {"header size 5", noSuchHeader},
      {"pixel offset past the end", offsetPastEnd},
      {"absurd width", with([](BmpBytes& f) { f.width = 100000; })},
      {"too many pixels", with([](BmpBytes& f) { f.width = f.height = 40000; })},
      {"zero width", with([](BmpBytes& f) { f.width = 0; })},
      {"lowest height", with([](BmpBytes& f) { f.height = INT_MIN; })},
      {"seven bits", with([](BmpBytes& f) { f.bitCount = 7; })},
      {"jpeg compression", with([](BmpBytes& f) { f.compression = 4; })},
      {"bitfields on 24 bits", with([](BmpBytes& f) { f.compression = 3; })},
      {"rle8 on 4 bits", with([](BmpBytes& f) { f.bitCount = 4, f.compression = 1; })},
      {"rle without data",
       with([](BmpBytes& f) { f.bitCount = 8, f.compression = 1, f.pixels = ""; })},
      {"rle ending inside the first row", with([](BmpBytes& f) {
         f.bitCount = 8, f.compression = 1, f.height = 2, f.pixels = "\x01\x01";
       })},
      {"rle absolute run cut short", with([](BmpBytes& f) {
         f.bitCount = 8, f.compression = 1, f.pixels = std::string("\x00\x05\x01", 3);
       })},
  };
  // Each failing case prints its name, as the loop hides which entry failed.
  for (const auto& c : cases) EXPECT_TRUE(Read(c.bytes).IsNull()) << c.name;
}

// Cut before its first row is whole, the data leaves no sound picture; cut later, it gives the
// rows it reached, the rest black.
TEST(BmpReadTest, RleDataCutShortKeepsTheRowsItReached) {
  // Reuses the RLE8 case so that the cut data is exactly that case's bytes.
  const auto cases = ReadCases();
  const auto rle = std::find_if(cases.begin(), cases.end(), [](const ReadCase& c) {
    return std::string(c.name) == "Rle8RunsDeltaEndOfLineAndAbsolute";
  });
  ASSERT_NE(rle, cases.end());
  const std::string file = rle->file.Build();
  ASSERT_TRUE(SamePixels(rle->expected, Read(file)));
  // The pixel data ends the file, so it starts at the file's size minus its own length.
  const size_t pixelsStart = file.size() - rle->file.pixels.size();
  // From each length of pixel data on (the bottom row is the first), until the next one.
  const struct {
    size_t length;
    Picture expected;
  } steps[] = {
      {0, {}},
      {6, PictureFromRows({{K, K, K, K}, {K, K, K, K}, {G, G, K, K}})},
      {8, PictureFromRows({{K, K, K, K}, {K, K, K, W}, {G, G, K, K}})},
      {16, rle->expected},
  };
  for (size_t length = 0; length < file.size(); ++length) {
    // Prefixes ending inside the headers count as no pixel data and take the first step.
    const size_t pixels = length > pixelsStart ? length - pixelsStart : 0;
    // Searching from the back finds the longest step not beyond the bytes present: 7 bytes of
    // pixel data take the step at 6, and 16 or 17 bytes the full picture.
    const auto step = std::find_if(std::rbegin(steps), std::rend(steps),
                                   [&](const auto& s) { return s.length <= pixels; });
    const Picture cut = Read(file.substr(0, length));
    if (step->expected.IsNull()) {
      EXPECT_TRUE(cut.IsNull()) << length;
    } else {
      EXPECT_TRUE(SamePixels(step->expected, cut)) << length;
    }
  }
}

// Enough runs of 255 pixels, or deltas of 255 columns, to carry a column past the largest int
// were it not held at the right edge, then a run and the end of the bitmap. The escapes are
// appended to the headers in place, as copies of files this large would cost more than reading
// them.
TEST(BmpReadTest, RleThatKeepsMovingRightStaysInItsRow) {
  const struct {
    const char* name;
    std::string escape;
    size_t times;
    Picture expected;
  } cases[] = {
      {"runs of 255", std::string("\xff\x01", 2), 8'500'000, PictureFromRows({{W, W, W, W}})},
      {"deltas of 255 columns", std::string("\x00\x02\xff\x00", 4), 16'750'000,
       PictureFromRows({{K, K, K, K}})},
  };
  for (const auto& c : cases) {
    std::string file =
        BmpBytes{.width = 4, .bitCount = 8, .compression = 1, .palette = {0, 0xffffff}}.Build();
    const size_t start = file.size();
    // Runs: 2 x 8,500,000 = 17,000,000 bytes moving 2,167,500,000 columns, past INT_MAX of
    // 2,147,483,647; deltas: 4 x 16,750,000 = 67,000,000 bytes and 4,271,250,000 columns.
    const size_t length = c.escape.size() * c.times;
    // Reserving the final size once, plus the 4 closing bytes, keeps the doubling appends below
    // from growing the string again and again.
    file.reserve(start + length + 4);
    file += c.escape;
    while (file.size() - start < length) {
      // Each append copies what already follows start, doubling the escapes (2, 4, 8 bytes for
      // runs) until the last append takes only what remains, so length is reached exactly.
      file.append(file, start, std::min(file.size() - start, start + length - file.size()));
    }
    file += std::string("\x05\x01\x00\x01", 4);
    // The closing run lands at the held right edge and paints nothing, so the row stays as the
    // escapes left it: white after the runs, black after the deltas.
    EXPECT_TRUE(SamePixels(c.expected, Read(file))) << c.name;
  }
}

TEST(BmpReadTest, SuiteSamplesMatchQtsDecoding) {
  const struct {
    const char* file;
    int width, height;
  } samples[] = {{"jpeg/shira_bird8.bmp", 192, 144},
                 {"jpeg/vgl_6434_0018a.bmp", 119, 96},
                 {"jpeg/vgl_6548_0026a.bmp", 128, 95}};
  for (const auto& sample : samples) {
    // PublicTestData locates the sample; QImage decodes the same file on its own, and Picture(qt)
    // converts it for the pixel comparison.
    const auto path = test::PublicTestData(sample.file);
    const Picture picture = Read(test::ReadFileBytes(path));
    ASSERT_FALSE(picture.IsNull()) << sample.file;
    EXPECT_EQ(picture.Width(), sample.width) << sample.file;
    EXPECT_EQ(picture.Height(), sample.height) << sample.file;
    const QImage qt(QString::fromStdString(path.string()));
    ASSERT_FALSE(qt.isNull()) << sample.file;
    EXPECT_TRUE(SamePixels(Picture(qt), picture)) << sample.file;
  }
}

}  // namespace
}  // namespace orvessa::framework

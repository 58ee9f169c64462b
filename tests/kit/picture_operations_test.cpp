/*
 * Tests the kit's picture operations. The mirrors work in place and return success; the half turn,
 * clockwise quarter turn and grey conversion return new pictures. Small pictures with named
 * colours fix the layouts, and numbered pictures of many sizes check each pixel's destination
 * against a coordinate map. A padded QImage checks reading through a stride. Grey is checked
 * against truncated BT.601 luma, first for a handful of colours and then for all 2^24.
 */
#include "kit/picture_operations.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvessa::kit {
namespace {

using framework::Picture;
using framework::Rgb;

// A picture of the given rows; every row has the same number of pixels.
Picture Drawn(const std::vector<std::vector<uint32_t>>& rows) {
  // The width comes from the first row, so there must be at least one row.
  Picture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) picture.Row(y)[x] = rows[y][x];
  }
  return picture;
}

std::vector<std::vector<uint32_t>> RowsOf(const Picture& picture) {
  std::vector<std::vector<uint32_t>> rows;
  for (int y = 0; y < picture.Height(); ++y) {
    // Copies Width pixels from each row start, leaving out any padding past the row.
    rows.emplace_back(picture.Row(y), picture.Row(y) + picture.Width());
  }
  return rows;
}

// Every pixel different from every other: its coordinates in red and green, a mark in blue.
Picture Numbered(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red and green hold the low bytes of x and y, and blue holds the bits above them: x in the
      // low nibble, y in the high one. Pixels stay distinct up to 4096 on a side; (300, 5) has red
      // 44, green 5 and blue 1.
      picture.Row(y)[x] = Rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                              static_cast<uint8_t>((x >> 8) | (y >> 8) << 4));
    }
  }
  return picture;
}

// A picture whose rows lie further apart than its width: pixels (x, y) as Numbered, read
// through a stride of width + 5 words.
struct PaddedPicture {
  PaddedPicture(int width, int height)
      : words(static_cast<size_t>(width + 5) * height, 0xdeadbeef) {
    Picture numbered = Numbered(width, height);
    for (int y = 0; y < height; ++y) {
      std::copy(numbered.Row(y), numbered.Row(y) + width, words.data() + y * (width + 5));
    }
    // The QImage is built on the words with a line length of (width + 5) * 4 bytes and uses that
    // buffer without copying it. words is declared before picture, so it is destroyed after it.
    picture = Picture(QImage(reinterpret_cast<const uchar*>(words.data()), width, height,
                             (width + 5) * 4, QImage::Format_RGB32));
  }
  std::vector<uint32_t> words;
  Picture picture;
};

// Six distinct opaque colours for the small layouts.
constexpr uint32_t A = 0xff0000a1, B = 0xff00b200, C = 0xffc30000, D = 0xff0d0d0d, E = 0xffe0e0e1,
                   F = 0xff123456;

TEST(PictureOperationsTest, TinyPictureLayouts) {
  const std::vector<std::vector<uint32_t>> source = {{A, B, C}, {D, E, F}};

  Picture h = Drawn(source);
  ASSERT_TRUE(MirrorHorizontally(h));
  EXPECT_EQ(RowsOf(h), (std::vector<std::vector<uint32_t>>{{C, B, A}, {F, E, D}}));

  Picture v = Drawn(source);
  ASSERT_TRUE(MirrorVertically(v));
  EXPECT_EQ(RowsOf(v), (std::vector<std::vector<uint32_t>>{{D, E, F}, {A, B, C}}));

  // A half turn reverses both the row order and each row.
  EXPECT_EQ(RowsOf(TurnHalf(Drawn(source))),
            (std::vector<std::vector<uint32_t>>{{F, E, D}, {C, B, A}}));

  // Clockwise: the left column, read from the bottom up, becomes the top row.
  EXPECT_EQ(RowsOf(TurnQuarterClockwise(Drawn(source))),
            (std::vector<std::vector<uint32_t>>{{D, A}, {E, B}, {F, C}}));
}

TEST(PictureOperationsTest, OddRowCountMirrorsVerticallyAroundTheMiddleRow) {
  Picture picture = Drawn({{A, B}, {C, D}, {E, F}});
  ASSERT_TRUE(MirrorVertically(picture));
  // With three rows, the middle row stays in place.
  EXPECT_EQ(RowsOf(picture), (std::vector<std::vector<uint32_t>>{{E, F}, {C, D}, {A, B}}));
}

using PixelMap = std::function<uint32_t(const Picture& source, int x, int y)>;

// Checks every pixel of result against the source pixel that map names for it.
void ExpectEveryPixel(const Picture& source, const Picture& result, int width, int height,
                      const PixelMap& map) {
  // An ASSERT here returns from this helper at the first failure, so one wrong pixel does not
  // flood the output.
  ASSERT_FALSE(result.IsNull());
  ASSERT_EQ(result.Width(), width);
  ASSERT_EQ(result.Height(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(result.Row(y)[x], map(source, x, y)) << "at " << x << "," << y;
    }
  }
}

class SizesTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(SizesTest, EveryOperationMovesEachPixelWhereItBelongs) {
  const auto [w, h] = GetParam();
  const Picture source = Numbered(w, h);

  Picture mirroredH = source;
  ASSERT_TRUE(MirrorHorizontally(mirroredH));
  // Column x of the horizontal mirror takes source column w - 1 - x.
  ExpectEveryPixel(source, mirroredH, w, h,
                   [w](const Picture& s, int x, int y) { return s.Row(y)[w - 1 - x]; });

  Picture mirroredV = source;
  ASSERT_TRUE(MirrorVertically(mirroredV));
  ExpectEveryPixel(source, mirroredV, w, h,
                   [h](const Picture& s, int x, int y) { return s.Row(h - 1 - y)[x]; });

  ExpectEveryPixel(source, TurnHalf(source), w, h,
                   [w, h](const Picture& s, int x, int y) { return s.Row(h - 1 - y)[w - 1 - x]; });

  // The quarter turn result is h wide and w tall. Its pixel (x, y) comes from source column y, row
  // h - 1 - x; for 3x2, the result's (0,0) is source (0,1).
  ExpectEveryPixel(source, TurnQuarterClockwise(source), h, w,
                   [h](const Picture& s, int x, int y) { return s.Row(h - 1 - x)[y]; });

  // Four quarter turns, or two half turns, give the picture back.
  Picture round = source;
  // Four quarter turns, and two half turns, must each return the exact source.
  for (int i = 0; i < 4; ++i) round = TurnQuarterClockwise(round);
  EXPECT_EQ(RowsOf(round), RowsOf(source));
  EXPECT_EQ(RowsOf(TurnHalf(TurnHalf(source))), RowsOf(source));
}

// Sizes cover single rows and columns, squares, and odd non-square sizes in both orientations.
// 300x257 has coordinates past 255, so the blue marker is in use.
INSTANTIATE_TEST_SUITE_P(Shapes, SizesTest,
                         ::testing::Values(std::pair{1, 1}, std::pair{1, 9}, std::pair{9, 1},
                                           std::pair{2, 2}, std::pair{64, 64}, std::pair{65, 63},
                                           std::pair{67, 131}, std::pair{131, 67},
                                           std::pair{300, 257}));

TEST(PictureOperationsTest, SourcesWithPaddedRowsAreReadThroughTheirStride) {
  PaddedPicture padded(67, 131);
  // The stride exceeds the width, so an operation that assumed packed rows would read padding.
  ASSERT_GT(padded.picture.Stride(), 67);
  const Picture expected = Numbered(67, 131);
  // Results from the padded source must equal those from a packed picture of the same pixels.
  EXPECT_EQ(RowsOf(TurnHalf(padded.picture)), RowsOf(TurnHalf(expected)));
  EXPECT_EQ(RowsOf(TurnQuarterClockwise(padded.picture)), RowsOf(TurnQuarterClockwise(expected)));
  EXPECT_EQ(RowsOf(GrayScale(padded.picture, 3)), RowsOf(GrayScale(expected, 3)));
}

TEST(PictureOperationsTest, MirrorsWorkInPlaceAndLeaveOtherCopiesAlone) {
  Picture picture = Numbered(5, 4);
  // The buffer address is kept to show that the horizontal mirror writes into the same pixels.
  const uint32_t* before = picture.Row(0);
  ASSERT_TRUE(MirrorHorizontally(picture));
  EXPECT_EQ(static_cast<const Picture&>(picture).Row(0), before) << "no new pixel buffer";

  // copy takes the state after the first mirror; the vertical mirror of picture must leave it
  // unchanged.
  const Picture copy = picture;
  ASSERT_TRUE(MirrorVertically(picture));
  // copy's origin still holds original pixel (4,0), while picture's origin now holds original
  // (4,3).
  EXPECT_EQ(copy.Row(0)[0], Numbered(5, 4).Row(0)[4]);
  EXPECT_EQ(picture.Row(0)[0], Numbered(5, 4).Row(3)[4]);
}

TEST(PictureOperationsTest, TurnsAndGreyLeaveTheirSourceAlone) {
  const Picture source = Numbered(7, 5);
  const auto rows = RowsOf(source);
  (void)TurnHalf(source);
  (void)TurnQuarterClockwise(source);
  (void)GrayScale(source, 3);
  // None of the operations that return a new picture may change the source's pixels.
  EXPECT_EQ(RowsOf(source), rows);
}

TEST(PictureOperationsTest, NullPicturesFail) {
  Picture null;
  // For a null picture, the mirrors return false and the other operations return null pictures.
  EXPECT_FALSE(MirrorHorizontally(null));
  EXPECT_FALSE(MirrorVertically(null));
  EXPECT_TRUE(TurnHalf(null).IsNull());
  EXPECT_TRUE(TurnQuarterClockwise(null).IsNull());
  EXPECT_TRUE(GrayScale(null, 3).IsNull());
}

TEST(PictureOperationsTest, GreyModesOtherThanLumaFail) {
  const Picture source = Numbered(3, 3);
  // Only mode 3 is accepted; every other mode, negative ones included, gives a null picture.
  for (int mode : {-1, 0, 1, 2, 4, 100}) EXPECT_TRUE(GrayScale(source, mode).IsNull()) << mode;
}

TEST(PictureOperationsTest, GreyIsTheTruncatedBt601LumaOfAHandfulOfColours) {
  const struct {
    uint32_t colour;
    uint8_t luma;
  } cases[] = {
      {Rgb(0, 0, 0), 0},       {Rgb(255, 255, 255), 255}, {Rgb(255, 0, 0), 76},  // 76.245
      {Rgb(0, 255, 0), 149},                                                     // 149.685
      {Rgb(0, 0, 255), 29},                                                      // 29.07
      {Rgb(1, 1, 1), 1},       {Rgb(0, 0, 8), 0},                                // 0.912
      {Rgb(0, 0, 9), 1},                                                         // 1.026
      {Rgb(10, 20, 30), 18},                                                     // 18.15
      {Rgb(200, 100, 50), 124}                                                   // 124.2
  };
  for (const auto& c : cases) {
    // Each colour becomes a 1x1 picture, whose grey must put the luma in all three channels.
    Picture grey = GrayScale(Drawn({{c.colour}}), 3);
    ASSERT_FALSE(grey.IsNull());
    EXPECT_EQ(grey.Row(0)[0], Rgb(c.luma, c.luma, c.luma)) << std::hex << c.colour;
  }
}

TEST(PictureOperationsTest, GreyIsTheTruncatedBt601LumaOfEveryColour) {
  // All 2^24 colours in one 4096 x 4096 picture.
  Picture all(4096, 4096);
  ASSERT_FALSE(all.IsNull());
  for (int y = 0; y < 4096; ++y) {
    uint32_t* row = all.Row(y);
    // The pixel index y * 4096 + x runs through every 24-bit colour once, with full alpha.
    for (int x = 0; x < 4096; ++x) row[x] = 0xff000000u | static_cast<uint32_t>(y * 4096 + x);
  }
  const Picture grey = GrayScale(all, 3);
  ASSERT_FALSE(grey.IsNull());
  ASSERT_EQ(grey.Width(), 4096);
  ASSERT_EQ(grey.Height(), 4096);
  for (int y = 0; y < 4096; ++y) {
    const uint32_t* row = grey.Row(y);
    for (int x = 0; x < 4096; ++x) {
      const uint32_t colour = static_cast<uint32_t>(y * 4096 + x);
      const uint32_t r = colour >> 16, g = (colour >> 8) & 0xff, b = colour & 0xff;
      // 0.299 R + 0.587 G + 0.114 B, truncated: exact in thousandths.
      const uint32_t luma = (299 * r + 587 * g + 114 * b) / 1000;
      // FAIL stops at the first wrong pixel instead of reporting millions. For (200, 100, 50):
      // 59800 + 58700 + 5700 = 124200, so luma 124.
      if (row[x] != (0xff000000u | luma << 16 | luma << 8 | luma)) {
        FAIL() << "colour " << std::hex << colour << " gave " << row[x];
      }
    }
  }
}

}  // namespace
}  // namespace orvessa::kit

#include "framework/scaled_drawing.h"

#include <gtest/gtest.h>

namespace orvessa::framework {
namespace {

Picture Filled(int width, int height, uint32_t colour) {
  Picture picture(width, height);
  picture.Image().fill(colour);
  return picture;
}

Picture Scaled(const Picture& source, int width, int height) {
  Picture destination(width, height);
  DrawPictureScaled(destination, source);
  return destination;
}

void ExpectEveryPixel(const Picture& picture, uint32_t colour) {
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      ASSERT_EQ(picture.Row(y)[x], colour) << "at " << x << "," << y;
    }
  }
}

struct SizeCase {
  int SourceWidth, SourceHeight, Width, Height;
};

TEST(ScaledDrawingTest, AFlatPictureStaysExactlyFlat) {
  const SizeCase cases[] = {
      {3000, 2000, 1024, 683}, {7, 5, 3, 2},     {5, 7, 16, 23},  {1, 1, 9, 4}, {9, 4, 1, 1},
      {100, 3, 37, 1},         {13, 13, 13, 13}, {2, 999, 1, 333}};
  const uint32_t colour = Rgb(201, 37, 118);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.SourceWidth << "x" << c.SourceHeight << " to " << c.Width << "x" << c.Height);
    ExpectEveryPixel(Scaled(Filled(c.SourceWidth, c.SourceHeight, colour), c.Width, c.Height),
                     colour);
  }
}

TEST(ScaledDrawingTest, AFineCheckerboardHalvedIsEvenGrey) {
  Picture board(64, 48);
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      board.Row(y)[x] = (x + y) % 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    }
  }
  ExpectEveryPixel(Scaled(board, 32, 24), Rgb(128, 128, 128));
}

TEST(ScaledDrawingTest, AnEqualSizeCopiesEveryPixel) {
  Picture source(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) source.Row(y)[x] = Rgb(uint8_t(x * 50), uint8_t(y * 100), 7);
  }
  const Picture copy = Scaled(source, 5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(copy.Row(y)[x], source.Row(y)[x]);
  }
}

TEST(ScaledDrawingTest, ReductionAveragesAndEnlargementInterpolates) {
  // A black left half and a white right half, four pixels wide.
  Picture halves(4, 1);
  halves.Row(0)[2] = halves.Row(0)[3] = Rgb(255, 255, 255);
  const Picture reduced = Scaled(halves, 3, 1);
  EXPECT_EQ(reduced.Row(0)[0], Rgb(0, 0, 0));
  EXPECT_EQ(reduced.Row(0)[1], Rgb(128, 128, 128));  // covers half of each side
  EXPECT_EQ(reduced.Row(0)[2], Rgb(255, 255, 255));

  Picture pair(2, 1);
  pair.Row(0)[1] = Rgb(200, 100, 40);
  const Picture enlarged = Scaled(pair, 4, 1);
  // Centres at 0, 0.25, 0.75, 1 of the way from the first pixel to the second.
  EXPECT_EQ(enlarged.Row(0)[0], Rgb(0, 0, 0));
  EXPECT_EQ(enlarged.Row(0)[1], Rgb(50, 25, 10));
  EXPECT_EQ(enlarged.Row(0)[2], Rgb(150, 75, 30));
  EXPECT_EQ(enlarged.Row(0)[3], Rgb(200, 100, 40));
}

}  // namespace
}  // namespace orvessa::framework

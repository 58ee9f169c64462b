/*
 * Checks Picture's basic rules: a new picture is opaque black, sizes outside the limits give null,
 * copies share pixels until one of them writes, and a reduced picture keeps its full size and a
 * shown area clamped to its own pixels.
 */
#include "framework/picture.h"

#include <gtest/gtest.h>

#include "framework/picture_limits.h"

namespace orvessa::framework {
namespace {

TEST(PictureTest, NewPictureIsBlackRgb32) {
  Picture picture(3, 2);
  ASSERT_FALSE(picture.IsNull());
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  // 0xff000000 is an alpha byte of 0xff over zero red, green and blue.
  EXPECT_EQ(picture.Row(1)[2], 0xff000000u);
}

TEST(PictureTest, SizesOutsideTheLimitsGiveNull) {
  // No single side bound decides this: 40000x40000 is null even though 65535x16384 is within the
  // limits.
  const struct { int w, h; } cases[] = {{0, 1}, {1, 0}, {-5, 5}, {65536, 1}, {40000, 40000}};
  for (auto c : cases) EXPECT_TRUE(Picture(c.w, c.h).IsNull()) << c.w << "x" << c.h;
  EXPECT_TRUE(WithinPictureLimits(65535, 16384));
}

TEST(PictureTest, CopiesShareUntilOneWrites) {
  Picture a(2, 2);
  Picture b = a;
  EXPECT_TRUE(a.SameObject(b));
  // Writing through Row detaches b, so a keeps its black pixel.
  b.Row(0)[0] = Rgb(1, 2, 3);
  EXPECT_FALSE(a.SameObject(b));
  EXPECT_EQ(a.Row(0)[0], 0xff000000u);
}

TEST(PictureTest, AReducedPictureKnowsItsFullSizeUntilItsPixelsChangeSize) {
  Picture picture(10, 5);
  EXPECT_EQ(picture.FullSize(), (PictureSize{10, 5}));
  EXPECT_EQ(picture.ShownArea(), (PictureArea{0, 0, 10, 5}));
  // 79x37 shown on 10x5 pixels is a reduction by 8: 79/8 = 9.875 and 37/8 = 4.625.
  picture.SetFullSize({79, 37}, {0, 0, 9.875, 4.625});
  const Picture copy = picture;
  EXPECT_EQ(copy.FullSize(), (PictureSize{79, 37}));
  EXPECT_EQ(copy.ShownArea(), (PictureArea{0, 0, 9.875, 4.625}));
  picture.Row(0)[0] = Rgb(1, 2, 3);
  EXPECT_EQ(picture.FullSize(), (PictureSize{79, 37})) << "pixels written in place";
  picture.Image() = QImage(7, 3, QImage::Format_RGB32);
  EXPECT_EQ(picture.FullSize(), (PictureSize{7, 3})) << "pixels of another size";
  EXPECT_EQ(picture.ShownArea(), (PictureArea{0, 0, 7, 3}));
}

TEST(PictureTest, TheShownAreaStaysInsideThePicture) {
  const struct {
    PictureArea given, kept;
  } cases[] = {
      {{0.5, 0.25, 9.5, 4.75}, {0.5, 0.25, 9.5, 4.75}},
      {{-1, -2, 20, 20}, {0, 0, 10, 5}},
      {{3, 1, 20, 20}, {3, 1, 7, 4}},
      {{0, 0, 0, 5}, {0, 0, 10, 5}},  // nothing shown: the whole picture
  };
  // The area is left, top, width and height in the picture's own 10x5 pixels, not in the 80x40
  // full size: {3,1,20,20} keeps its corner and shrinks to 7x4, because 3+7 = 10 and 1+4 = 5.
  for (const auto& c : cases) {
    Picture picture(10, 5);
    picture.SetFullSize({80, 40}, c.given);
    EXPECT_EQ(picture.ShownArea(), c.kept) << c.given.Left << "," << c.given.Top;
  }
}

}  // namespace
}  // namespace orvessa::framework

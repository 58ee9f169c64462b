/*
 * Tests ImageSizeClass, which scales a picture to an asked width or height. When the other side is
 * asked as -1 or 0, it follows by the same factor. Each case makes a fresh HeadlessHost, so its
 * Reports list holds only what that one call reported. A failed sizing gives a null picture and
 * exactly one report naming the failing step.
 */
#include "engine/image_size_class.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/headless_host.h"

namespace orvessa::engine {
namespace {

using framework::Picture;

TEST(ImageSizeClassTest, BothSidesFollowTheFactorOfTheDecidingSide) {
  struct Case {
    int SourceWidth, SourceHeight, Width, Height, NewWidth, NewHeight;
  };
  // The following side is the source side times the deciding side's factor, rounded to the nearest
  // pixel: 2000 * 1024 / 3000 is 682.67, which gives 683. With 800x600 asked of 300x200, width
  // decides and 200 * 800 / 300 = 533.3 gives 533. Enlarging is allowed, as from 500 to 2000. The
  // deciding side keeps exactly the asked value.
  const Case cases[] = {
      {3000, 2000, 1024, -1, 1024, 683},  // 682.666... to the nearest
      {49, 10, 1024, -1, 1024, 209},      // 49 * (1024 / 49) is 1023.9999999999999
      {3000, 2000, -1, 600, 900, 600},   {300, 200, 0, 100, 150, 100},
      {300, 200, 800, 600, 800, 533},    {500, 400, 2000, -1, 2000, 1600},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    ImageSizeClass sizer(host);
    const Picture sized =
        sizer.GetSizedPicture(Picture(c.SourceWidth, c.SourceHeight), c.Width, c.Height);
    ASSERT_FALSE(sized.IsNull()) << c.SourceWidth << "x" << c.SourceHeight;
    EXPECT_EQ(sized.Width(), c.NewWidth);
    EXPECT_EQ(sized.Height(), c.NewHeight);
    EXPECT_TRUE(host.Reports.empty());
  }
  HeadlessHost host;
  ImageSizeClass sizer(host);
  sizer.GetSizedPicture(Picture(3000, 2000), 1024, -1);
  // After a call, Factor holds the deciding side's ratio: 1024 / 3000.
  EXPECT_DOUBLE_EQ(sizer.Factor, 0.3413333333333333);
}

TEST(ImageSizeClassTest, SizesNoPictureCanHaveFailWithOneReport) {
  struct Case {
    const char* What;
    Picture Source;
    int Width, Height;
  };
  // Every case fails in the same way, with a null picture and one InitSize report. Take "other
  // side below 1": asking height 1 of a 10x1000 picture gives a factor of 0.001, so the width
  // would be 0.01. In "side beyond an int", the following width would be 2 * INT_MAX.
  const Case cases[] = {
      {"both sides to follow", Picture(30, 20), -1, -1},
      {"size 0", Picture(30, 20), 0, 0},
      {"negative height", Picture(30, 20), 0, -5},
      {"other side below 1", Picture(10, 1000), -1, 1},
      {"side beyond an int", Picture(2, 1), -1, INT_MAX},
      {"side beyond the picture limits", Picture(1, 1), 70000, -1},
      {"no source", Picture(), 100, -1},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    ImageSizeClass sizer(host);
    EXPECT_TRUE(sizer.GetSizedPicture(c.Source, c.Width, c.Height).IsNull()) << c.What;
    EXPECT_EQ(host.Reports, std::vector<std::string>{"Exception in GraphicsSizeClass: InitSize"})
        << c.What;
  }
}

// With no picture sized yet, each getter reports once, in call order, and returns 0.
TEST(ImageSizeClassTest, SidesWithoutAPictureReportAndGiveZero) {
  HeadlessHost host;
  ImageSizeClass sizer(host);
  EXPECT_EQ(sizer.GetWidth(), 0);
  EXPECT_EQ(sizer.GetHeight(), 0);
  EXPECT_EQ(host.Reports, (std::vector<std::string>{"Exception in GraphicsSizeClass: GetWidth",
                                                    "Exception in GraphicsSizeClass: GetHeight"}));
}

}  // namespace
}  // namespace orvessa::engine

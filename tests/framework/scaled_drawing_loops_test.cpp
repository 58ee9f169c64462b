#include "framework/scaled_drawing_loops.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace orvessa::framework {
namespace {

// Noise in every channel, alpha included, so that any slip in any lane or tap shows; and hard
// stripes of black and white, where the cubic kernel's lobes push the sums past both ends of a
// byte and the clamping is what decides.
Picture Content(int width, int height, bool stripes, unsigned seed) {
  Picture picture(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.Row(y)[x] =
          stripes ? ((x / 2 + y / 3) % 2 ? 0xffffffffu : 0xff000000u) : uint32_t(random());
    }
  }
  return picture;
}

Picture ScaledWith(ResampleLoops loops, const Picture& source, int width, int height) {
  Picture destination(width, height);
  DrawPictureScaledWith(loops, destination, source);
  return destination;
}

TEST(ScaledDrawingLoopsTest, ThePortableLoopsGiveTheSse2LoopsPixelsBitForBit) {
  if (!kSse2ResampleLoopsBuilt) GTEST_SKIP() << "no SSE2 loops in this build to compare with";
  struct Case {
    const char* What;
    int SourceWidth, SourceHeight, Width, Height;
    std::optional<PictureArea> Shown;  // of a source decoded at half scale, twice its size less one
  };
  const Case cases[] = {
      {"cubic both ways, odd sizes", 101, 77, 67, 51, {}},
      {"cubic across, area down", 37, 23, 19, 11, {}},
      {"area both ways", 640, 480, 97, 41, {}},
      {"area by hundreds across", 1000, 3, 7, 3, {}},
      {"enlarged both ways", 7, 5, 33, 29, {}},
      {"enlarged down, area across", 50, 9, 17, 40, {}},
      {"enlarged across, cubic down", 9, 50, 40, 31, {}},
      {"row shorter than one vector", 3, 3, 2, 2, {}},
      {"row ending past its last whole vector", 21, 6, 15, 4, {}},
      {"one column", 1, 29, 1, 12, {}},
      {"one row, enlarged", 13, 1, 40, 3, {}},
      {"equal size", 13, 13, 13, 13, {}},
      {"shown area, cubic", 9, 7, 6, 5, PictureArea{0.5, 0.5, 8.5, 6.5}},
      {"shown area, area", 9, 7, 3, 2, PictureArea{0, 0, 8.5, 6.5}},
      {"shown area, enlarged", 9, 7, 20, 15, PictureArea{0.5, 0, 8.5, 6.5}},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    for (const bool stripes : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << c.What << ", " << c.SourceWidth << "x" << c.SourceHeight << " to " << c.Width
                   << "x" << c.Height << (stripes ? ", stripes" : ", noise"));
      Picture source = Content(c.SourceWidth, c.SourceHeight, stripes, seed++);
      if (c.Shown) source.SetFullSize({2 * c.SourceWidth - 1, 2 * c.SourceHeight - 1}, *c.Shown);
      const Picture vector = ScaledWith(ResampleLoops::Sse2, source, c.Width, c.Height);
      const Picture portable = ScaledWith(ResampleLoops::Scalar, source, c.Width, c.Height);
      for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
          ASSERT_EQ(portable.Row(y)[x], vector.Row(y)[x]) << "at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvessa::framework

// The framework's PNG writer and the kit's PNG reader together: what one writes, the other
// reads back pixel for pixel.
#include <gtest/gtest.h>

#include <random>

#include "framework/png/png_writer.h"
#include "kit/png/png_reader.h"
#include "support/temp_folder.h"

namespace orvessa::kit {
namespace {

using framework::FolderItem;
using framework::Picture;

Picture Drawn(int width, int height, bool grey, unsigned seed) {
  std::mt19937 random(seed);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t bits = random();
      picture.Row(y)[x] =
          grey ? 0xff000000u | (bits & 0xffu) * 0x010101u : 0xff000000u | (bits & 0xffffffu);
    }
  }
  return picture;
}

class PngRoundTripTest : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

TEST_P(PngRoundTripTest, ReadsBackIdenticalPixels) {
  const auto [width, height, grey] = GetParam();
  test::TempFolder temp;
  const Picture picture = Drawn(width, height, grey, static_cast<unsigned>(width * 31 + height));
  ASSERT_TRUE(framework::WritePng(picture, temp / "round trip.png"));
  const Picture back = ReadPngFile(FolderItem(temp / "round trip.png"), 0.0f, false);
  ASSERT_FALSE(back.IsNull());
  ASSERT_EQ(back.Width(), width);
  ASSERT_EQ(back.Height(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(back.Row(y)[x], picture.Row(y)[x]) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(OddSizes, PngRoundTripTest,
                         ::testing::Combine(::testing::Values(1, 3, 257),
                                            ::testing::Values(1, 2, 129), ::testing::Bool()));

TEST(PngRoundTripTest, UniformPicturesCompressedFarStillRead) {
  // A flat picture deflates to a sliver of its size; the reader's check that a file can hold
  // its pixel data at all must not refuse it.
  test::TempFolder temp;
  for (uint32_t colour : {0xff000000u, 0xff808080u, 0xff123456u}) {
    Picture picture(4000, 3000);
    ASSERT_FALSE(picture.IsNull());
    picture.Image().fill(colour);
    ASSERT_TRUE(framework::WritePng(picture, temp / "flat.png"));
    const Picture back = ReadPngFile(FolderItem(temp / "flat.png"), 0.0f, false);
    ASSERT_FALSE(back.IsNull()) << std::hex << colour;
    EXPECT_EQ(back.Row(2999)[3999], colour);
    EXPECT_EQ(back.Row(0)[0], colour);
  }
}

}  // namespace
}  // namespace orvessa::kit

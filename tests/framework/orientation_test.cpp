#include "framework/orientation.h"

#include <gtest/gtest.h>

namespace orvessa::framework {
namespace {

// A 3x2 picture whose pixels are numbered 0..5 row by row; each orientation must bring the
// stored pixel that viewers show top-left (and the rest) into place.
TEST(OrientationTest, EveryExifOrientationComesOutUpright) {
  Picture stored(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) stored.Row(y)[x] = Rgb(uint8_t(y * 3 + x), 0, 0);
  // Rows of the upright picture, as indexes into the stored pixels.
  const struct {
    int orientation, width;
    std::vector<int> upright;
  } cases[] = {
      {1, 3, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 1, 0, 5, 4, 3}}, {3, 3, {5, 4, 3, 2, 1, 0}},
      {4, 3, {3, 4, 5, 0, 1, 2}}, {5, 2, {0, 3, 1, 4, 2, 5}}, {6, 2, {3, 0, 4, 1, 5, 2}},
      {7, 2, {5, 2, 4, 1, 3, 0}}, {8, 2, {2, 5, 1, 4, 0, 3}},
  };
  for (const auto& c : cases) {
    Picture upright = ApplyOrientation(stored, c.orientation);
    ASSERT_EQ(upright.Width(), c.width) << c.orientation;
    std::vector<int> got;
    for (int y = 0; y < upright.Height(); ++y)
      for (int x = 0; x < upright.Width(); ++x) got.push_back(Red(upright.Row(y)[x]));
    EXPECT_EQ(got, c.upright) << "orientation " << c.orientation;
  }
}

TEST(OrientationTest, TheFullSizeAndTheShownAreaTurnWithThePicture) {
  // 3x2 pixels decoded at a quarter from 11x6: the last column and row partly show padding, a
  // quarter of the column and half of the row, so that no two edges could be mistaken.
  Picture stored(3, 2);
  stored.SetFullSize({11, 6}, {0, 0, 2.75, 1.5});
  const struct {
    int orientation;
    PictureSize full;
    PictureArea shown;
  } cases[] = {
      {1, {11, 6}, {0, 0, 2.75, 1.5}},      {2, {11, 6}, {0.25, 0, 2.75, 1.5}},
      {3, {11, 6}, {0.25, 0.5, 2.75, 1.5}}, {4, {11, 6}, {0, 0.5, 2.75, 1.5}},
      {5, {6, 11}, {0, 0, 1.5, 2.75}},      {6, {6, 11}, {0.5, 0, 1.5, 2.75}},
      {7, {6, 11}, {0.5, 0.25, 1.5, 2.75}}, {8, {6, 11}, {0, 0.25, 1.5, 2.75}},
  };
  for (const auto& c : cases) {
    const Picture upright = ApplyOrientation(stored, c.orientation);
    EXPECT_EQ(upright.FullSize(), c.full) << "orientation " << c.orientation;
    EXPECT_EQ(upright.ShownArea(), c.shown) << "orientation " << c.orientation;
  }
}

}  // namespace
}  // namespace orvessa::framework

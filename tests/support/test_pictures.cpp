#include "support/test_pictures.h"

#include <algorithm>
#include <cstdio>

namespace orvessa::test {

using framework::Picture;
using framework::Rgb;

Picture DrawTestPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.Row(y)[x] = Rgb(static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13 + x * 3),
                              static_cast<uint8_t>(255 - x - y * 5));
    }
  }
  return picture;
}

Picture PictureFromRows(std::initializer_list<std::initializer_list<uint32_t>> rows) {
  Picture picture(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (const auto& row : rows) std::copy(row.begin(), row.end(), picture.Row(y++));
  return picture;
}

::testing::AssertionResult SamePixels(const Picture& expected, const Picture& actual) {
  if (actual.IsNull() != expected.IsNull()) {
    return ::testing::AssertionFailure() << (actual.IsNull() ? "got null" : "got a picture");
  }
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << ", expected "
           << expected.Width() << "x" << expected.Height();
  }
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (actual.Row(y)[x] != expected.Row(y)[x]) {
        char text[64];
        std::snprintf(text, sizeof text, "%08x, expected %08x", actual.Row(y)[x],
                      expected.Row(y)[x]);
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << text;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvessa::test

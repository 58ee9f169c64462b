/*
 * Builds test pictures and compares them by colour channel, ignoring the top (alpha) byte.
 * SamePixels is the gtest assertion; it checks nullness, then size, then pixels in row order, and
 * reports the first pixel that differs.
 */
#include "support/test_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orvessa::test {

using framework::Picture;
using framework::Rgb;

Picture DrawTestPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each channel wraps modulo 256. For example, pixel (1,2) is red 9, green 29 and blue 244.
      picture.Row(y)[x] = Rgb(static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13 + x * 3),
                              static_cast<uint8_t>(255 - x - y * 5));
    }
  }
  return picture;
}

Picture PictureFromRows(std::initializer_list<std::initializer_list<uint32_t>> rows) {
  // The width is taken from the first row, so every row must be that long.
  Picture picture(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (const auto& row : rows) std::copy(row.begin(), row.end(), picture.Row(y++));
  return picture;
}

int ChannelDifference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift : {0, 8, 16}) {
    // Only the low three bytes are compared. 0xff102030 and 0x00152030 differ by 5.
    largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
  }
  return largest;
}

int LargestChannelDifference(const Picture& a, const Picture& b) {
  int largest = 0;
  // Only a's size is walked, so b must be at least that large.
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      largest = std::max(largest, ChannelDifference(a.Row(y)[x], b.Row(y)[x]));
    }
  }
  return largest;
}

::testing::AssertionResult SamePixels(const Picture& expected, const Picture& actual,
                                      int tolerance) {
  if (actual.IsNull() || expected.IsNull()) {
    return ::testing::AssertionFailure()
           << (actual.IsNull() ? "got null" : "got a picture") << ", expected "
           << (expected.IsNull() ? "null" : "a picture");
  }
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << ", expected "
           << expected.Width() << "x" << expected.Height();
  }
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (ChannelDifference(actual.Row(y)[x], expected.Row(y)[x]) > tolerance) {
        char text[64];
        // The hex values include the alpha byte, even though the comparison ignores it.
        std::snprintf(text, sizeof text, "%08x, expected %08x", actual.Row(y)[x],
                      expected.Row(y)[x]);
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << text;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvessa::test

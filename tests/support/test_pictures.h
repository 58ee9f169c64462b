#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "framework/picture.h"

namespace orvessa::test {

// A picture whose every pixel differs from its neighbours in all three channels, so that a
// swapped channel, a flipped row or a shifted column shows.
framework::Picture DrawTestPicture(int width, int height);

// A picture of the given rows of 0xffRRGGBB pixels, top row first.
framework::Picture PictureFromRows(std::initializer_list<std::initializer_list<uint32_t>> rows);

// The largest difference of one colour channel between two pixels.
int ChannelDifference(uint32_t a, uint32_t b);
// The largest difference of one colour channel over two pictures of the same size.
int LargestChannelDifference(const framework::Picture& a, const framework::Picture& b);

// Both pictures there, of the same size, and no channel of any pixel further apart than the
// tolerance (0: the same colour everywhere); the first pixel beyond it is named.
::testing::AssertionResult SamePixels(const framework::Picture& expected,
                                      const framework::Picture& actual, int tolerance = 0);

}  // namespace orvessa::test

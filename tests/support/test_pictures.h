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

// Same size and the same colour in every pixel; the first difference is named.
::testing::AssertionResult SamePixels(const framework::Picture& expected,
                                      const framework::Picture& actual);

}  // namespace orvessa::test

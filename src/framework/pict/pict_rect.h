/*
 * QuickDraw rectangles with width, height, emptiness and intersection. ReadRect takes one from a
 * reader as four big-endian signed 16-bit values, in the order top, left, bottom, right.
 */
#pragma once

#include <algorithm>

#include "framework/byte_reader.h"

namespace orvessa::framework::pict {

// A QuickDraw rectangle: top, left, bottom, right, each a signed 16-bit coordinate.
struct PictRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }

  // The result may be inverted: {0,0,10,10} with {20,20,30,30} gives {20,20,10,10}, which IsEmpty
  // reports as empty.
  PictRect Intersected(const PictRect& other) const {
    return {std::max(top, other.top), std::max(left, other.left), std::min(bottom, other.bottom),
            std::min(right, other.right)};
  }
};

inline PictRect ReadRect(ByteReader& r) {
  PictRect rect;
  rect.top = r.I16BE();
  rect.left = r.I16BE();
  rect.bottom = r.I16BE();
  rect.right = r.I16BE();
  return rect;
}

}  // namespace orvessa::framework::pict

#include "kit/picture_operations.h"

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvessa::kit {

namespace {

using framework::Picture;

// A new picture whose every pixel the caller is about to write: no time spent clearing it.
Picture UnclearedPicture(int width, int height) {
  return Picture(QImage(width, height, QImage::Format_RGB32));
}

// The quarter turn reads one picture along its columns. Squares of this many pixels a side
// keep both the rows read and the rows written in the first-level cache (2 x 16 KiB).
constexpr int kTurnBlock = 64;

}  // namespace

bool MirrorHorizontally(Picture& picture) {
  if (picture.IsNull()) return false;
  const int width = picture.Width();
  const int height = picture.Height();
  const std::ptrdiff_t stride = picture.Stride();
  uint32_t* row = picture.Row(0);
  for (int y = 0; y < height; ++y, row += stride) std::reverse(row, row + width);
  return true;
}

bool MirrorVertically(Picture& picture) {
  if (picture.IsNull()) return false;
  const int width = picture.Width();
  const int height = picture.Height();
  const std::ptrdiff_t stride = picture.Stride();
  uint32_t* top = picture.Row(0);
  uint32_t* bottom = top + (height - 1) * stride;
  for (; top < bottom; top += stride, bottom -= stride) std::swap_ranges(top, top + width, bottom);
  return true;
}

Picture TurnHalf(const Picture& picture) {
  if (picture.IsNull()) return {};
  const int width = picture.Width();
  const int height = picture.Height();
  Picture result = UnclearedPicture(width, height);
  if (result.IsNull()) return {};
  const std::ptrdiff_t sourceStride = picture.Stride();
  const std::ptrdiff_t resultStride = result.Stride();
  const uint32_t* in = picture.Row(0) + (height - 1) * sourceStride;
  uint32_t* out = result.Row(0);
  for (int y = 0; y < height; ++y, in -= sourceStride, out += resultStride) {
    std::reverse_copy(in, in + width, out);
  }
  return result;
}

Picture TurnQuarterClockwise(const Picture& picture) {
  if (picture.IsNull()) return {};
  const int sourceWidth = picture.Width();
  const int sourceHeight = picture.Height();
  Picture result = UnclearedPicture(sourceHeight, sourceWidth);
  if (result.IsNull()) return {};
  const std::ptrdiff_t sourceStride = picture.Stride();
  const std::ptrdiff_t resultStride = result.Stride();
  // The result's pixel (x, y) is the source's pixel (y, sourceHeight - 1 - x): the result's
  // rows are the source's columns, read from the bottom up.
  const uint32_t* sourceBottom = picture.Row(0) + (sourceHeight - 1) * sourceStride;
  uint32_t* resultTop = result.Row(0);
  for (int blockY = 0; blockY < sourceWidth; blockY += kTurnBlock) {
    const int endY = std::min(blockY + kTurnBlock, sourceWidth);
    for (int blockX = 0; blockX < sourceHeight; blockX += kTurnBlock) {
      const int endX = std::min(blockX + kTurnBlock, sourceHeight);
      for (int y = blockY; y < endY; ++y) {
        uint32_t* out = resultTop + y * resultStride;
        const uint32_t* column = sourceBottom + y;
        for (int x = blockX; x < endX; ++x) out[x] = column[-x * sourceStride];
      }
    }
  }
  return result;
}

Picture GrayScale(const Picture& picture, int mode) {
  if (picture.IsNull() || mode != kGrayScaleLuma601) return {};
  const int width = picture.Width();
  const int height = picture.Height();
  Picture result = UnclearedPicture(width, height);
  if (result.IsNull()) return {};
  const std::ptrdiff_t sourceStride = picture.Stride();
  const std::ptrdiff_t resultStride = result.Stride();
  const uint32_t* in = picture.Row(0);
  uint32_t* out = result.Row(0);
  for (int y = 0; y < height; ++y, in += sourceStride, out += resultStride) {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = in[x];
      // (299 R + 587 G + 114 B) / 1000 is the luma's exact value; integer division truncates it.
      const uint32_t luma =
          (299 * ((pixel >> 16) & 0xff) + 587 * ((pixel >> 8) & 0xff) + 114 * (pixel & 0xff)) /
          1000;
      out[x] = 0xff000000u | luma * 0x010101u;
    }
  }
  return result;
}

}  // namespace orvessa::kit

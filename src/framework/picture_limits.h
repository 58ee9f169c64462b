#pragma once

#include <cstdint>

namespace orvessa::framework {

// Readers check a header's size against these before they allocate a single pixel, so a
// hostile or damaged file cannot ask for more memory than any real picture needs.
inline constexpr int64_t kMaxPictureSide = 65535;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 30;

inline bool WithinPictureLimits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace orvessa::framework

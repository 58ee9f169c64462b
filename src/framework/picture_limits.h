#pragma once

#include <algorithm>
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

// A reader whose format stores more than the picture (several samples per pixel, tiles reaching
// past the picture's edge) decodes at most this much: 64 bytes a pixel, as 16 samples of 32 bits
// take, and 64 MiB whatever the picture's size, as a thumbnail stored in one large tile takes.
// Past that the decoded data is not a bigger picture but more work for the same one.
inline constexpr int64_t kMaxDecodedBytesPerPixel = 64;
inline constexpr int64_t kDecodedBytesOfAnyPicture = int64_t{64} << 20;

inline bool DecodedBytesWithinLimits(int64_t width, int64_t height, uint64_t decodedBytes) {
  return decodedBytes <= static_cast<uint64_t>(std::max(width * height * kMaxDecodedBytesPerPixel,
                                                        kDecodedBytesOfAnyPicture));
}

}  // namespace orvessa::framework

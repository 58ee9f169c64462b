#include "kit/jpeg/exif_orientation.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orvessa::kit {

namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr std::array<uint8_t, 6> kExifSignature = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr size_t kTiffHeaderSize = 8;
constexpr size_t kIfdEntrySize = 12;

bool HasNoLength(uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

class TiffBytes {
 public:
  TiffBytes(std::span<const uint8_t> bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}

  size_t Size() const { return bytes_.size(); }
  uint16_t U16(size_t at) const {
    const uint16_t a = bytes_[at], b = bytes_[at + 1];
    return static_cast<uint16_t>(big_ ? (a << 8 | b) : (b << 8 | a));
  }
  uint32_t U32(size_t at) const {
    const uint32_t high = U16(big_ ? at : at + 2), low = U16(big_ ? at + 2 : at);
    return high << 16 | low;
  }

 private:
  std::span<const uint8_t> bytes_;
  bool big_;
};

std::optional<int> OrientationInTiff(std::span<const uint8_t> bytes) {
  if (bytes.size() < kTiffHeaderSize) return std::nullopt;
  const bool little = bytes[0] == 'I' && bytes[1] == 'I';
  const bool big = bytes[0] == 'M' && bytes[1] == 'M';
  if (!little && !big) return std::nullopt;
  const TiffBytes tiff(bytes, big);
  if (tiff.U16(2) != 42) return std::nullopt;
  const size_t ifd = tiff.U32(4);
  if (ifd < kTiffHeaderSize || ifd > tiff.Size() - 2) return std::nullopt;
  const size_t entries = std::min<size_t>(tiff.U16(ifd), (tiff.Size() - ifd - 2) / kIfdEntrySize);
  for (size_t i = 0; i < entries; ++i) {
    const size_t entry = ifd + 2 + i * kIfdEntrySize;
    if (tiff.U16(entry) != kOrientationTag) continue;
    if (tiff.U16(entry + 2) != kTypeShort || tiff.U32(entry + 4) < 1) return std::nullopt;
    const int value = tiff.U16(entry + 8);
    if (value < 1 || value > 8) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

bool IsExif(std::span<const uint8_t> segment) {
  return segment.size() >= kExifSignature.size() &&
         std::equal(kExifSignature.begin(), kExifSignature.end(), segment.begin());
}

}  // namespace

int ExifOrientation(std::span<const uint8_t> jpeg) {
  if (jpeg.size() < 2 || jpeg[0] != kMarkerPrefix || jpeg[1] != 0xD8) return 1;
  size_t at = 2;
  // The metadata segments all come before the first scan; nothing after it is looked at.
  while (at < jpeg.size() && jpeg[at] == kMarkerPrefix) {
    while (at < jpeg.size() && jpeg[at] == kMarkerPrefix) ++at;  // fill bytes
    if (at >= jpeg.size()) break;
    const uint8_t marker = jpeg[at++];
    if (marker == kStartOfScan || marker == kEndOfImage) break;
    if (HasNoLength(marker)) continue;
    if (jpeg.size() - at < 2) break;
    const size_t length = size_t{jpeg[at]} << 8 | jpeg[at + 1];
    if (length < 2 || length > jpeg.size() - at) break;
    const auto segment = jpeg.subspan(at + 2, length - 2);
    if (marker == kApp1 && IsExif(segment)) {
      if (auto orientation = OrientationInTiff(segment.subspan(kExifSignature.size()))) {
        return *orientation;
      }
    }
    at += length;
  }
  return 1;
}

}  // namespace orvessa::kit

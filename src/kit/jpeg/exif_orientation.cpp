/*
 * Finds the EXIF orientation of a JPEG held in memory by walking its marker segments up to the
 * first scan. In each APP1 segment that starts with the Exif signature, it reads the TIFF
 * directory behind that signature for the orientation tag, stopping at the first valid value. 1 is
 * returned whenever no orientation is found or the data ends early.
 */
#include "kit/jpeg/exif_orientation.h"

#include <algorithm>
#include <array>
#include <optional>

#include "framework/byte_reader.h"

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

std::optional<int> OrientationInTiff(std::span<const uint8_t> bytes) {
  if (bytes.size() < kTiffHeaderSize) return std::nullopt;
  const bool little = bytes[0] == 'I' && bytes[1] == 'I';
  const bool big = bytes[0] == 'M' && bytes[1] == 'M';
  if (!little && !big) return std::nullopt;
  const auto order = big ? framework::ByteOrder::kBigEndian : framework::ByteOrder::kLittleEndian;
  framework::ByteReader header(bytes, 2, order);
  if (header.U16() != 42) return std::nullopt;
  const size_t ifd = header.U32();
  // The directory must start after the header and leave two bytes for its entry count.
  if (ifd < kTiffHeaderSize || ifd > bytes.size() - 2) return std::nullopt;
  framework::ByteReader directory(bytes, ifd, order);
  // A count larger than the bytes can hold is cut to the whole entries that remain: 100 bytes
  // after the count give at most 8.
  const size_t entries = std::min<size_t>(directory.U16(), directory.Remaining() / kIfdEntrySize);
  for (size_t i = 0; i < entries; ++i) {
    framework::ByteReader entry(directory.Bytes(kIfdEntrySize), 0, order);
    if (entry.U16() != kOrientationTag) continue;
    // An entry is a tag, a type, a count, then a four-byte value field; a short with a count of
    // one sits in the field's first two bytes, read in the file's byte order.
    if (entry.U16() != kTypeShort || entry.U32() < 1) return std::nullopt;
    const int value = entry.U16();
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
    const size_t length = framework::ByteReader(jpeg, at, framework::ByteOrder::kBigEndian).U16();
    // The length counts its own two bytes, so a length of 16 leaves 14 bytes of payload and puts
    // the next marker 16 bytes on; a length that would run past the end stops the walk.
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

/*
 * Builds an Exif APP1 segment byte by byte. It writes a TIFF header (byte-order mark, magic 42,
 * IFD offset), an entry count, one 12-byte Orientation entry with count 1, and a next-IFD offset
 * of zero. Every field comes from ExifFields, so tests can damage any of them. WithSegments
 * splices segments in after a JPEG's first two bytes.
 */
#include "support/exif_segment.h"

#include <initializer_list>

namespace orvessa::test {

using Bytes = std::vector<uint8_t>;

namespace {

// Writes the low 16 bits in the chosen order: 42 becomes 00 2A big-endian and 2A 00 little-endian.
void Put16(Bytes& out, unsigned value, bool big) {
  const uint8_t high = uint8_t(value >> 8), low = uint8_t(value);
  out.insert(out.end(), big ? std::initializer_list<uint8_t>{high, low}
                            : std::initializer_list<uint8_t>{low, high});
}
void Put32(Bytes& out, uint32_t value, bool big) {
  // The high half goes first when big-endian. Each half is itself ordered by Put16, so 8
  // little-endian becomes 08 00 00 00.
  Put16(out, big ? value >> 16 : value & 0xffff, big);
  Put16(out, big ? value & 0xffff : value >> 16, big);
}

}  // namespace

Bytes ExifSegment(const ExifFields& t) {
  Bytes tiff = {uint8_t(t.bigEndian ? 'M' : 'I'), uint8_t(t.bigEndian ? 'M' : 'I')};
  Put16(tiff, 42, t.bigEndian);
  Put32(tiff, t.ifdOffset, t.bigEndian);
  Put16(tiff, t.entryCount, t.bigEndian);
  Put16(tiff, 0x0112, t.bigEndian);
  Put16(tiff, t.type, t.bigEndian);
  Put32(tiff, 1, t.bigEndian);
  Put16(tiff, t.orientation, t.bigEndian);
  // The entry's 4-byte value field holds the 16-bit orientation followed by two zero bytes.
  Put16(tiff, 0, t.bigEndian);
  // A next-IFD offset of zero ends the chain after IFD0.
  Put32(tiff, 0, t.bigEndian);
  Bytes segment = {0xFF, 0xE1};
  // The JPEG segment length is always big-endian and counts its own two bytes, the six bytes of
  // "Exif\0\0", and the 26 TIFF bytes: 34 in all.
  Put16(segment, unsigned(2 + 6 + tiff.size()), true);
  segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  return segment;
}

Bytes WithSegments(const Bytes& jpeg, const Bytes& segments) {
  // Expects at least the two-byte start marker in jpeg.
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segments.begin(), segments.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace orvessa::test

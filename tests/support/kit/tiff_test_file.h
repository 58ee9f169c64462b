#pragma once

#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvessa::test {

// The layout of a TIFF that a test writes with libtiff itself, to reach cases that no public
// test file has. Samples are given as stored: row by row, pixel by pixel (contiguous planes) or
// plane by plane (separate planes), each sample of bitsPerSample bits, rows padded to bytes.
struct TiffLayout {
  uint32_t width = 1;
  uint32_t height = 1;
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t bitsPerSample = 8;
  uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  uint16_t samplesPerPixel = 3;
  std::vector<uint16_t> extraSamples;
  uint16_t planarConfig = PLANARCONFIG_CONTIG;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t predictor = PREDICTOR_NONE;
  uint32_t tileSide = 0;           // 0: strips of 8 rows
  std::vector<uint16_t> colorMap;  // red, green and blue entries one after the other
};

// Writes the file; false when libtiff refused the layout.
bool WriteTestTiff(const std::filesystem::path& path, const TiffLayout& layout,
                   const std::vector<uint8_t>& samples);

// One entry of a directory made byte by byte: SHORT or LONG values.
struct TiffEntry {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;
};

// Where TiffOfEntries puts its data: right after the header.
inline constexpr uint32_t kTiffDataOffset = 8;

// A little-endian TIFF made byte by byte, to declare what no writer would: `data` at
// kTiffDataOffset, then one directory of the entries (in any order), then the values that do not
// fit in their entries.
std::string TiffOfEntries(std::vector<TiffEntry> entries, const std::string& data);

// `raw` compressed by zlib at its best level, as a Deflate strip or tile holds it.
std::string Deflated(const std::string& raw);

// A Zstandard frame that decodes to `bytes` zeros, at the format's best ratio: one run block of
// 4 bytes for each 128 KiB.
std::string ZstdZeros(uint64_t bytes);

// A grey 8-bit TIFF of one strip made byte by byte, to declare what no writer would: the
// declared size, the strip's place and length and its compression all as a case needs.
struct TinyTiff {
  uint32_t width = 65535;
  uint32_t height = 16384;
  uint16_t compression = COMPRESSION_NONE;
  uint32_t stripOffset = 0;  // 0: kTiffDataOffset
  uint32_t stripBytes = 70;  // all of them present, so the file is 192 bytes

  std::string Bytes() const;
};

}  // namespace orvessa::test

#include "kit/png/plain_png_decoder.h"

#include <libdeflate.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/byte_reader.h"
#include "framework/picture_limits.h"
#include "framework/png/png_format.h"

namespace orvessa::kit {

namespace {

using framework::Picture;
using framework::png::kChunkOverhead;
using framework::png::kMaxChunkLength;
using framework::png::kSignature;

// Beyond this the whole inflated image would sit in memory beside the picture; libpng's
// row-by-row reading keeps the peak lower there.
constexpr size_t kMaxInflatedBytes = size_t{64} << 20;

// PNG's numbers are big-endian.
uint32_t U32At(std::span<const uint8_t> bytes, size_t at) {
  return framework::ByteReader(bytes, at, framework::ByteOrder::kBigEndian).U32();
}

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Chunk {
  std::array<char, 4> type;
  std::span<const uint8_t> data;
  bool Is(const char (&name)[5]) const { return std::equal(type.begin(), type.end(), name); }
  // Ancillary chunks have a lower-case first letter; the third letter must be upper case.
  bool IsAncillary() const { return type[0] >= 'a' && type[2] >= 'A' && type[2] <= 'Z'; }
};

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  int channels = 0;
};

// The header when it is one this decoder takes: 8 bits, grey (1), grey and alpha (2), RGB (3)
// or RGBA (4), not interlaced, within the picture limits.
bool ReadHeader(const Chunk& chunk, Header& header) {
  if (!chunk.Is("IHDR") || chunk.data.size() != framework::png::kHeaderBytes) return false;
  framework::ByteReader r(chunk.data, 0, framework::ByteOrder::kBigEndian);
  header.width = r.U32();
  header.height = r.U32();
  const uint8_t bitDepth = r.U8(), colourType = r.U8();
  const bool plainMethods = r.U8() == 0 && r.U8() == 0 && r.U8() == 0;
  switch (colourType) {
    case framework::png::kColourGrey:
      header.channels = 1;
      break;
    case framework::png::kColourGreyAlpha:
      header.channels = 2;
      break;
    case framework::png::kColourRgb:
      header.channels = 3;
      break;
    case framework::png::kColourRgbAlpha:
      header.channels = 4;
      break;
    default:
      return false;
  }
  return bitDepth == 8 && plainMethods &&
         framework::WithinPictureLimits(header.width, header.height);
}

// Walks the chunks after the signature: the header, then ancillary chunks, one run of image
// data chunks and the end chunk as the file's last bytes, every CRC right. Collects the image
// data. False for any other shape.
bool ReadChunks(std::span<const uint8_t> file, Header& header, std::vector<uint8_t>& imageData) {
  size_t at = kSignature.size();
  enum { kBeforeHeader, kBeforeData, kInData } stage = kBeforeHeader;
  while (file.size() - at >= kChunkOverhead) {
    const uint32_t length = U32At(file, at);
    if (length > kMaxChunkLength || length > file.size() - at - kChunkOverhead) return false;
    if (!std::all_of(&file[at + 4], &file[at + 8], IsLetter)) return false;
    const Chunk chunk{
        {char(file[at + 4]), char(file[at + 5]), char(file[at + 6]), char(file[at + 7])},
        file.subspan(at + 8, length)};
    const uint32_t crc = libdeflate_crc32(0, &file[at + 4], 4 + size_t{length});
    if (crc != U32At(file, at + 8 + length)) return false;
    at += kChunkOverhead + length;

    if (stage == kBeforeHeader) {
      if (!ReadHeader(chunk, header)) return false;
      stage = kBeforeData;
    } else if (chunk.Is("IDAT")) {
      imageData.insert(imageData.end(), chunk.data.begin(), chunk.data.end());
      stage = kInData;
    } else if (chunk.Is("IEND")) {
      return stage == kInData && chunk.data.empty() && at == file.size();
    } else if (stage != kBeforeData || !chunk.IsAncillary() || chunk.Is("tRNS")) {
      return false;
    }
  }
  return false;
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Exactly `size` bytes from one whole zlib stream that fills `compressed` to its end.
bool Inflate(std::span<const uint8_t> compressed, std::vector<uint8_t>& out, size_t size) {
  // Kept from file to file: a batch of small pictures would otherwise spend a noticeable part
  // of each file setting one up.
  thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return false;
  out.resize(size);
  size_t read = 0, written = 0;
  return libdeflate_zlib_decompress_ex(decompressor.get(), compressed.data(), compressed.size(),
                                       out.data(), size, &read, &written) == LIBDEFLATE_SUCCESS &&
         read == compressed.size() && written == size;
}

// The samples of one pixel side by side: the filters that depend on the pixel to the left
// handle all of its samples in one step.
using Samples = int32_t __attribute__((vector_size(16)));

template <int bpp>
Samples LoadPixel(const uint8_t* bytes) {
  Samples pixel{};
  for (int c = 0; c < bpp; ++c) pixel[c] = bytes[c];
  return pixel;
}

template <int bpp>
void StorePixel(uint8_t* bytes, Samples samples) {
  for (int c = 0; c < bpp; ++c) bytes[c] = uint8_t(samples[c]);
}

Samples Abs(Samples v) {
  return v < 0 ? -v : v;
}

// Without branches: on photographs the nearest neighbour changes from byte to byte, and the
// mispredicted jumps of the plain form cost more than the whole rest of the row's decoding.
Samples Paeth(Samples left, Samples up, Samples upLeft) {
  const Samples distanceLeft = Abs(up - upLeft), distanceUp = Abs(left - upLeft);
  const Samples distanceUpLeft = Abs(left + up - upLeft - upLeft);
  const Samples nearer = distanceUp < distanceLeft ? up : left;
  const Samples nearest = distanceLeft < distanceUp ? distanceLeft : distanceUp;
  return distanceUpLeft < nearest ? upLeft : nearer;
}

// The filters that depend on the pixel to the left: that pixel stays in a register instead of
// being read back from the row just written, which would stall on every byte.
template <int bpp, typename Predict>
void UndoFromLeft(uint8_t* __restrict row, const uint8_t* __restrict up, size_t bytes,
                  Predict predict) {
  Samples left{}, upLeft{};
  for (size_t i = 0; i < bytes; i += bpp) {
    const Samples above = LoadPixel<bpp>(up + i);
    left = (LoadPixel<bpp>(row + i) + predict(left, above, upLeft)) & 0xff;
    StorePixel<bpp>(row + i, left);
    upLeft = above;
  }
}

// Undoes one row's filter in place; `up` is the row above, already undone (zeros for the first).
template <int bpp>
bool Unfilter(uint8_t type, uint8_t* __restrict row, const uint8_t* __restrict up, size_t bytes) {
  switch (type) {
    case 0:
      return true;
    case 1:
      UndoFromLeft<bpp>(row, up, bytes, [](Samples left, Samples, Samples) { return left; });
      return true;
    case 2:
      for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(row[i] + up[i]);
      return true;
    case 3:
      UndoFromLeft<bpp>(row, up, bytes,
                        [](Samples left, Samples above, Samples) { return (left + above) >> 1; });
      return true;
    case 4:
      UndoFromLeft<bpp>(row, up, bytes, Paeth);
      return true;
  }
  return false;
}

// The samples of one row as the picture's 0xffRRGGBB words; alpha is dropped.
template <int bpp>
void Expand(const uint8_t* samples, uint32_t width, uint32_t* out) {
  for (uint32_t x = 0; x < width; ++x, samples += bpp) {
    out[x] = bpp < 3 ? framework::Rgb(samples[0], samples[0], samples[0])
                     : framework::Rgb(samples[0], samples[1], samples[2]);
  }
}

template <int bpp>
Picture DecodeRows(const Header& header, std::vector<uint8_t>& filtered) {
  QImage image(int(header.width), int(header.height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  const size_t rowBytes = size_t{header.width} * bpp;
  const std::vector<uint8_t> zeros(rowBytes, 0);
  const uint8_t* up = zeros.data();
  for (uint32_t y = 0; y < header.height; ++y) {
    uint8_t* line = &filtered[y * (rowBytes + 1)];
    if (!Unfilter<bpp>(line[0], line + 1, up, rowBytes)) return {};
    Expand<bpp>(line + 1, header.width, reinterpret_cast<uint32_t*>(image.scanLine(int(y))));
    up = line + 1;
  }
  return Picture(std::move(image));
}

}  // namespace

Picture DecodePlainPng(std::span<const uint8_t> file) {
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    return {};
  }
  Header header;
  std::vector<uint8_t> imageData;
  if (!ReadChunks(file, header, imageData)) return {};
  const size_t inflatedBytes = (size_t{header.width} * size_t(header.channels) + 1) * header.height;
  std::vector<uint8_t> filtered;
  if (inflatedBytes > kMaxInflatedBytes || !Inflate(imageData, filtered, inflatedBytes)) return {};
  switch (header.channels) {
    case 1:
      return DecodeRows<1>(header, filtered);
    case 2:
      return DecodeRows<2>(header, filtered);
    case 3:
      return DecodeRows<3>(header, filtered);
    case 4:
      return DecodeRows<4>(header, filtered);
  }
  return {};
}

}  // namespace orvessa::kit

#include "framework/pict/pict_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/atomic_file.h"
#include "framework/byte_writer.h"
#include "framework/pict/packbits.h"
#include "framework/pict/pict_format.h"

namespace orvessa::framework {

namespace {

constexpr int kLargestCoordinate = 32767;
constexpr int kWidestBand = pict::kLargestRowBytes / 4;
constexpr uint32_t k72Dpi = 72 << 16;
constexpr uint16_t kDirectPixels = 16;
constexpr uint16_t kSourceCopy = 0;
constexpr uint32_t kBaseAddress = 0xff;
// Some readers take a packed row's length as a word from rowBytes over this on, not from
// kLongestRowWithByteCount on.
constexpr int kEarliestWordCount = 200;

void PutRect(ByteWriter& w, int top, int left, int bottom, int right) {
  for (int value : {top, left, bottom, right}) w.U16BE(static_cast<uint16_t>(value));
}

void PutPictureStart(ByteWriter& w, int width, int height) {
  w.Zeros(pict::kFileHeaderSize);
  w.U16BE(0);  // size, filled in at the end
  PutRect(w, 0, 0, height, width);
  w.U16BE(pict::kVersion);
  w.U16BE(pict::kVersion2);
  w.U16BE(pict::kHeader);
  w.U16BE(static_cast<uint16_t>(pict::kExtendedHeaderVersion));
  w.U16BE(0);
  w.U32BE(k72Dpi);
  w.U32BE(k72Dpi);
  PutRect(w, 0, 0, height, width);
  w.U32BE(0);
  w.U16BE(pict::kClipRegion);
  w.U16BE(10);
  PutRect(w, 0, 0, height, width);
}

// A band's rowBytes: its row's bytes, except where readers disagree on how a row's length is
// stored. There rowBytes is padded past the point where every reader takes it as a word; the
// padding is never stored, as rows are stored as planes of the band's width.
int RowBytes(int width) {
  const int rowBytes = width * 4;
  if (rowBytes > kEarliestWordCount && rowBytes <= pict::kLongestRowWithByteCount) {
    return pict::kLongestRowWithByteCount + 2;
  }
  return rowBytes;
}

void PutBandStart(ByteWriter& w, int left, int right, int height) {
  w.U16BE(pict::kDirectBitsRect);
  w.U32BE(kBaseAddress);
  w.U16BE(static_cast<uint16_t>(RowBytes(right - left)) | pict::kPixMapFlag);
  PutRect(w, 0, left, height, right);
  w.U16BE(0);  // version
  w.U16BE(pict::kByComponent);
  w.U32BE(0);  // packed size
  w.U32BE(k72Dpi);
  w.U32BE(k72Dpi);
  w.U16BE(kDirectPixels);
  w.U16BE(32);  // pixel size
  w.U16BE(4);   // components: an opaque alpha, red, green, blue
  w.U16BE(8);   // component size
  w.U32BE(0);   // plane bytes
  w.U32BE(0);   // colour table
  w.U32BE(0);   // reserved
  PutRect(w, 0, left, height, right);
  PutRect(w, 0, left, height, right);
  w.U16BE(kSourceCopy);
}

// One row of a band: planes of alpha, red, green and blue, packed, after their packed length. A
// row of fewer than 8 bytes is stored unpacked, as it lies in memory; with the alpha plane
// opaque, readers that take such a row as planes see the same colour as those that do not.
void PutBandRow(ByteWriter& w, const uint32_t* pixels, int width, std::vector<uint8_t>& planes,
                std::vector<uint8_t>& packed) {
  const int rowBytes = RowBytes(width);
  if (rowBytes < pict::kShortestPackedRow) {
    for (int x = 0; x < width; ++x) w.U32BE(pixels[x] | 0xff000000u);
    return;
  }
  planes.resize(size_t(width) * 4);
  std::fill_n(planes.begin(), width, uint8_t{0xff});
  for (int x = 0; x < width; ++x) {
    planes[width + x] = Red(pixels[x]);
    planes[2 * width + x] = Green(pixels[x]);
    planes[3 * width + x] = Blue(pixels[x]);
  }
  packed.clear();
  pict::PackBits(planes, packed);
  if (rowBytes > pict::kLongestRowWithByteCount) {
    w.U16BE(static_cast<uint16_t>(packed.size()));
  } else {
    w.U8(static_cast<uint8_t>(packed.size()));
  }
  w.Bytes(packed);
}

bool Flush(ByteWriter& w, AtomicFile& file, uint64_t& written) {
  const auto& data = w.Data();
  const bool ok = std::fwrite(data.data(), 1, data.size(), file.Stream()) == data.size();
  written += data.size();
  w.Clear();
  return ok;
}

}  // namespace

bool WritePict(const Picture& picture, const std::filesystem::path& target) {
  if (picture.IsNull()) return false;
  const int width = picture.Width();
  const int height = picture.Height();
  if (width > kLargestCoordinate || height > kLargestCoordinate) return false;

  AtomicFile file(target);
  if (!file.IsOpen()) return false;
  ByteWriter w;
  uint64_t written = 0;
  PutPictureStart(w, width, height);
  std::vector<uint8_t> planes;
  std::vector<uint8_t> packed;
  for (int left = 0; left < width; left += kWidestBand) {
    const int right = std::min(width, left + kWidestBand);
    PutBandStart(w, left, right, height);
    for (int y = 0; y < height; ++y) {
      PutBandRow(w, picture.Row(y) + left, right - left, planes, packed);
      if (!Flush(w, file, written)) return false;
    }
    if (written % 2 != 0) w.U8(0);
  }
  w.U16BE(pict::kEndOfPicture);
  if (!Flush(w, file, written)) return false;

  // The size field keeps only the low 16 bits of the picture's length, as is customary.
  ByteWriter size;
  size.U16BE(static_cast<uint16_t>(written - pict::kFileHeaderSize));
  if (std::fseek(file.Stream(), pict::kFileHeaderSize, SEEK_SET) != 0 ||
      !Flush(size, file, written))
    return false;
  return file.Commit();
}

}  // namespace orvessa::framework

/*
 * Writes a picture as a 24-bit bottom-up BMP. Headers builds the 54-byte file and info header from
 * the picture's size. WriteBmp then writes the rows, last picture row first, through an AtomicFile
 * and calls Commit only after every write succeeded.
 */
#include "framework/bmp/bmp_writer.h"

#include <cstdio>
#include <vector>

#include "framework/atomic_file.h"
#include "framework/byte_writer.h"

namespace orvessa::framework {

namespace {

constexpr uint32_t kHeadersSize = 14 + 40;
constexpr uint32_t kPixelsPerMetreAt72Dpi = 2835;

std::vector<uint8_t> Headers(int width, int height, uint32_t imageSize) {
  ByteWriter w;
  w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("BM"), 2));
  w.U32LE(kHeadersSize + imageSize);
  w.U32LE(0);
  w.U32LE(kHeadersSize);
  w.U32LE(40);
  w.U32LE(static_cast<uint32_t>(width));
  w.U32LE(static_cast<uint32_t>(height));
  w.U16LE(1);   // planes
  w.U16LE(24);  // bits per pixel
  w.U32LE(0);   // uncompressed
  w.U32LE(imageSize);
  w.U32LE(kPixelsPerMetreAt72Dpi);
  w.U32LE(kPixelsPerMetreAt72Dpi);
  w.U32LE(0);  // colours used
  w.U32LE(0);  // colours important
  return w.Data();
}

}  // namespace

bool WriteBmp(const Picture& picture, const std::filesystem::path& target) {
  if (picture.IsNull()) return false;
  const int width = picture.Width();
  const int height = picture.Height();
  // Rows are padded to four bytes: width 5 takes 15 bytes and is written as 16.
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  const uint64_t imageSize = uint64_t(stride) * height;
  // The file size and image size are stored in 32-bit header fields.
  if (kHeadersSize + imageSize > UINT32_MAX) return false;

  AtomicFile file(target);
  if (!file.IsOpen()) return false;
  const auto headers = Headers(width, height, static_cast<uint32_t>(imageSize));
  if (std::fwrite(headers.data(), 1, headers.size(), file.Stream()) != headers.size()) return false;
  // Zeroed once; each row rewrites only its first width * 3 bytes, so the padding stays zero.
  std::vector<uint8_t> row(stride, 0);
  for (int y = height - 1; y >= 0; --y) {
    const uint32_t* in = picture.Row(y);
    uint8_t* out = row.data();
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = Blue(in[x]);
      out[1] = Green(in[x]);
      out[2] = Red(in[x]);
    }
    if (std::fwrite(row.data(), 1, stride, file.Stream()) != stride) return false;
  }
  return file.Commit();
}

}  // namespace orvessa::framework

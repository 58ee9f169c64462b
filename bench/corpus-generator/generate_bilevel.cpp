// Writes one black-and-white picture twice, as a 1-bit PNG and as a 1-bit BMP: small files that
// decode to very large pictures, for measuring the memory a conversion needs beside the picture.
// Diagonal bands and a grid of squares, so that no row repeats the one above it.
//
//   generate_bilevel WIDTH HEIGHT OUT.png OUT.bmp

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <png.h>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool IsBlack(long x, long y) {
  return ((x + y) / 37 + (x / 256) * (y / 256)) % 2 == 0;
}

// Row y packed eight pixels to a byte, the leftmost in the highest bit; 1 is white.
void PackRow(long width, long y, std::vector<uint8_t>& row) {
  std::fill(row.begin(), row.end(), 0);
  for (long x = 0; x < width; ++x) {
    if (!IsBlack(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  }
}

bool WritePng(long width, long height, const char* path) {
  const File file(std::fopen(path, "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t((width + 7) / 8));
  for (long y = 0; y < height; ++y) {
    PackRow(width, y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

bool WriteBmp(long width, long height, const char* path) {
  const File file(std::fopen(path, "wb"));
  if (!file) return false;
  const uint32_t stride = uint32_t((width + 31) / 32 * 4);
  const uint32_t headers = 14 + 40 + 2 * 4;
  std::vector<uint8_t> head = {'B', 'M'};
  Put(head, headers + stride * uint32_t(height), 4);
  Put(head, 0, 4);
  Put(head, headers, 4);
  Put(head, 40, 4);
  Put(head, uint32_t(width), 4);
  Put(head, uint32_t(height), 4);
  Put(head, 1, 2);  // planes
  Put(head, 1, 2);  // bits per pixel
  Put(head, 0, 4);  // uncompressed
  Put(head, stride * uint32_t(height), 4);
  Put(head, 2835, 4);
  Put(head, 2835, 4);
  Put(head, 2, 4);  // colours used
  Put(head, 0, 4);
  Put(head, 0x000000, 4);  // palette: black, then white
  Put(head, 0xffffff, 4);
  if (std::fwrite(head.data(), 1, head.size(), file.get()) != head.size()) return false;
  std::vector<uint8_t> row(stride);
  for (long y = height - 1; y >= 0; --y) {
    PackRow(width, y, row);
    if (std::fwrite(row.data(), 1, row.size(), file.get()) != row.size()) return false;
  }
  return std::fflush(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: generate_bilevel WIDTH HEIGHT OUT.png OUT.bmp\n");
    return 2;
  }
  const long width = std::atol(argv[1]), height = std::atol(argv[2]);
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return 2;
  return WritePng(width, height, argv[3]) && WriteBmp(width, height, argv[4]) ? 0 : 1;
}

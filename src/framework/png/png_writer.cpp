#include "framework/png/png_writer.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/atomic_file.h"

namespace orvessa::framework {

namespace {

// Deflate takes nearly all of a PNG write's time. zlib level 1 with libpng's adaptive filter
// choice writes files 1-13% larger than level 7 (ImageMagick's default) at a fifth to a ninth
// of the time on photo-like pictures; the Sub filter alone is another quarter faster but 5-21%
// larger. Measured on a 720x477 photo, a 3000x2000 photo-like JPEG and 3000x2000 smooth noise:
// level 1 adaptive 67.5% / 56.1% / 50.4% of the raw RGB in 23 / 325 / 341 ms, level 7
// adaptive 62.8% / 55.5% / 44.6% in 80 / 1760 / 3270 ms.
constexpr int kCompressionLevel = 1;
constexpr int kFilters = PNG_ALL_FILTERS;
// Larger IDAT chunks: fewer chunk headers, CRCs and write calls.
constexpr std::size_t kCompressionBuffer = std::size_t{1} << 17;

// libpng reports through these and never prints; an error jumps back to the setjmp of the
// Checked* function that is running, which holds only plain data.
[[noreturn]] void OnError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

class PngWriteStruct {
 public:
  PngWriteStruct() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnError, &OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngWriteStruct() { png_destroy_write_struct(&png_, info_ ? &info_ : nullptr); }
  PngWriteStruct(const PngWriteStruct&) = delete;
  PngWriteStruct& operator=(const PngWriteStruct&) = delete;

  bool IsValid() const { return png_ && info_; }
  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

bool IsGrey(const Picture& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  const std::ptrdiff_t stride = picture.Stride();
  const uint32_t* row = picture.Row(0);
  for (int y = 0; y < height; ++y, row += stride) {
    uint32_t differences = 0;
    // Zero exactly when blue equals green and green equals red in every pixel of the row.
    for (int x = 0; x < width; ++x) differences |= (row[x] ^ (row[x] >> 8)) & 0xffffu;
    if (differences != 0) return false;
  }
  return true;
}

bool CheckedWriteHeader(png_structp png, png_infop info, std::FILE* stream, int width, int height,
                        bool grey) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, stream);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_buffer_size(png, kCompressionBuffer);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilters);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  if (!grey) {
    // The picture's words are 0xffRRGGBB: B,G,R,X in memory on a little-endian machine.
    if constexpr (std::endian::native == std::endian::little) {
      png_set_bgr(png);
      png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
      png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
  }
  return true;
}

// libpng copies each row before it filters it, so the picture's own rows are passed as they
// are. A grey picture goes through greyRow, one byte per pixel.
bool CheckedWriteRows(png_structp png, const uint32_t* pixels, std::ptrdiff_t stride, int width,
                      int height, png_bytep greyRow) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + y * stride;
    if (greyRow) {
      for (int x = 0; x < width; ++x) greyRow[x] = static_cast<png_byte>(row[x]);
      png_write_row(png, greyRow);
    } else {
      png_write_row(png, reinterpret_cast<png_const_bytep>(row));
    }
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const Picture& picture, const std::filesystem::path& target) {
  if (picture.IsNull()) return false;
  AtomicFile file(target);
  if (!file.IsOpen()) return false;
  PngWriteStruct writer;
  if (!writer.IsValid()) return false;

  const int width = picture.Width();
  const int height = picture.Height();
  const bool grey = IsGrey(picture);
  std::vector<png_byte> greyRow(grey ? static_cast<std::size_t>(width) : 0);
  if (!CheckedWriteHeader(writer.Png(), writer.Info(), file.Stream(), width, height, grey)) {
    return false;
  }
  if (!CheckedWriteRows(writer.Png(), picture.Row(0), picture.Stride(), width, height,
                        grey ? greyRow.data() : nullptr)) {
    return false;
  }
  return file.Commit();
}

}  // namespace orvessa::framework

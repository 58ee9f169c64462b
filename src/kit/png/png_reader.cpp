#include "kit/png/png_reader.h"

#include <png.h>

#include <QImage>
#include <array>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/codec_diagnostics.h"
#include "framework/file_bytes.h"
#include "framework/picture_limits.h"
#include "kit/png/plain_png_decoder.h"

namespace orvessa::kit {

namespace {

using framework::Picture;

// No real picture needs more than this in one ancillary chunk or this many of them; a damaged
// length field must not make libpng allocate or loop on its word.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{16} << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;
constexpr int kSignatureBytes = 8;
// Deflate cannot pack data tighter than 1032 to 1.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Larger files are read by libpng alone, row by row, straight from the file: held whole, they
// would sit in memory beside their picture, and the plain decoder would add a copy of their
// image data and all of it inflated.
constexpr uint64_t kMaxPlainFileBytes = uint64_t{64} << 20;

// libpng reports through these two and never prints. An error notes its message and must not
// return into libpng: it jumps back to the setjmp of whichever Checked* function below is
// running. Those functions hold only plain data, so the jump skips no destructor; the C++
// objects live in their callers.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  if (auto* diagnostics = static_cast<framework::CodecDiagnostics*>(png_get_error_ptr(png)))
    diagnostics->Note(message ? message : "");
  png_longjmp(png, 1);
}
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Where libpng takes the bytes after the signature from: the file in memory or the file itself.
struct PngInput {
  png_rw_ptr read;
  void* source;
  uint64_t fileSize;
};

struct ByteCursor {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* cursor = static_cast<ByteCursor*>(png_get_io_ptr(png));
  if (count > cursor->bytes.size() - cursor->position) png_error(png, "Read Error");
  std::memcpy(out, cursor->bytes.data() + cursor->position, count);
  cursor->position += count;
}

void ReadFromFile(png_structp png, png_bytep out, png_size_t count) {
  auto* file = static_cast<framework::SourceFile*>(png_get_io_ptr(png));
  if (file->Read({out, count}) != count) png_error(png, "Read Error");
}

class PngReadStruct {
 public:
  explicit PngReadStruct(framework::CodecDiagnostics* diagnostics) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, diagnostics, &OnError, &OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReadStruct() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReadStruct(const PngReadStruct&) = delete;
  PngReadStruct& operator=(const PngReadStruct&) = delete;

  bool IsValid() const { return png_ && info_; }
  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Settings that cannot fail: limits, checksum policy, the chunks to skip unread.
void Configure(png_structp png, bool allowDamaged, bool wantGamma) {
  png_set_sig_bytes(png, kSignatureBytes);
  png_set_user_limits(png, framework::kMaxPictureSide, framework::kMaxPictureSide);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  if (allowDamaged) {
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  } else {
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  }
  // Minor faults in the header chunks (a tRNS longer than the palette, say) are only warnings,
  // as in every viewer; CheckedReadEnd decides about faults in the image data itself.
  png_set_benign_errors(png, 1);
  // Pixels whose palette index lies beyond the palette come out black, as libpng expands them;
  // they are no reason to refuse the picture.
  png_set_check_for_invalid_index(png, 0);
  // Skip every ancillary chunk unparsed except tRNS (libpng keeps handling it) and, when a
  // gamma correction is asked for, gAMA. Their CRCs are still checked.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  if (wantGamma) {
    static constexpr png_byte kGamma[] = {'g', 'A', 'M', 'A', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kGamma, 1);
  }
}

// The image's size as the file stores it: the pixel data takes at least `storedBytes` bytes
// once inflated.
struct StoredImage {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  uint64_t storedBytes = 0;
};

// Reads the chunks up to the image data and sets the transforms that turn any PNG into rows of
// 8-bit B,G,R,X (0xffRRGGBB words in this machine's byte order): the picture's own layout.
bool CheckedReadHeader(png_structp png, png_infop info, double screenGamma, StoredImage* stored) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);

  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  stored->width = png_get_image_width(png, info);
  stored->height = png_get_image_height(png, info);
  stored->storedBytes =
      uint64_t{stored->height} *
      ((uint64_t{stored->width} * png_get_channels(png, info) * bitDepth + 7) / 8);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (bitDepth == 16) png_set_scale_16(png);
  // Alpha, and the alpha that a palette's tRNS expands to, is dropped without compositing.
  png_set_strip_alpha(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (screenGamma > 0.0) {
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma) == 0 || fileGamma <= 0.0) fileGamma = 1.0 / 2.2;
    png_set_gamma(png, screenGamma, fileGamma);
  }
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool CheckedReadImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// Reads on to IEND. Here libpng checks the zlib stream's Adler-32 and finds data beyond the
// image; it calls those benign, and they are failures unless damage is allowed.
bool CheckedReadEnd(png_structp png, bool allowDamaged) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_benign_errors(png, allowDamaged ? 1 : 0);
  png_read_end(png, nullptr);
  return true;
}

bool HasPngSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= kSignatureBytes && png_sig_cmp(bytes.data(), 0, kSignatureBytes) == 0;
}

double ScreenGamma(float gamma) {
  return std::isfinite(gamma) && gamma > 0.0f ? gamma : 0.0;
}

// Reads the file after its signature with libpng, which takes every kind of PNG.
Picture ReadWithLibpng(const PngInput& input, double screenGamma, bool allowDamaged,
                       framework::CodecDiagnostics* diagnostics) {
  PngReadStruct reader(diagnostics);
  if (!reader.IsValid()) return {};
  png_structp png = reader.Png();
  png_infop info = reader.Info();
  Configure(png, allowDamaged, screenGamma > 0.0);
  png_set_read_fn(png, input.source, input.read);

  StoredImage stored;
  if (!CheckedReadHeader(png, info, screenGamma, &stored)) return {};
  const png_uint_32 width = stored.width;
  const png_uint_32 height = stored.height;
  if (!framework::WithinPictureLimits(width, height)) {
    if (diagnostics) diagnostics->Note(framework::kBeyondPictureLimits);
    return {};
  }
  // A file too small to hold its own pixel data even at deflate's best is cut short: refuse it
  // before taking memory for a picture it cannot fill.
  if (input.fileSize < stored.storedBytes / kMaxDeflateRatio) {
    if (diagnostics) diagnostics->Note("file too small for its pixel data");
    return {};
  }
  // The transforms above must have produced exactly one 32-bit word per pixel; anything else
  // would write past the picture's rows.
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
      png_get_rowbytes(png, info) != png_size_t{width} * 4) {
    return {};
  }

  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.scanLine(static_cast<int>(y));

  if (!CheckedReadImage(png, rows.data())) return {};
  if (!CheckedReadEnd(png, allowDamaged)) return {};
  return Picture(std::move(image));
}

}  // namespace

Picture ReadPng(std::span<const uint8_t> bytes, float gamma, bool allowDamaged,
                framework::CodecDiagnostics* diagnostics) {
  const double screenGamma = ScreenGamma(gamma);
  // Most files take the plain decoder's faster way; it declines every file that needs a
  // judgement (damage allowed, a gamma correction, any oddity), and libpng reads those.
  if (!allowDamaged && screenGamma == 0.0 && bytes.size() <= kMaxPlainFileBytes) {
    Picture picture = DecodePlainPng(bytes);
    if (!picture.IsNull()) return picture;
  }
  if (!HasPngSignature(bytes)) return {};
  ByteCursor cursor{bytes, kSignatureBytes};
  return ReadWithLibpng({&ReadFromMemory, &cursor, bytes.size()}, screenGamma, allowDamaged,
                        diagnostics);
}

Picture ReadPngFile(const framework::FolderItem& file, float gamma, bool allowDamaged) {
  framework::SourceFile source = framework::OpenSourceFile(file.Path());
  if (!source) return {};
  if (source.Size() <= kMaxPlainFileBytes) {
    const framework::SourceBytes bytes = framework::ReadWhole(source);
    return bytes ? ReadPng(bytes.Bytes(), gamma, allowDamaged) : Picture();
  }
  std::array<uint8_t, kSignatureBytes> signature;
  if (source.Read(signature) != signature.size() || !HasPngSignature(signature)) return {};
  return ReadWithLibpng({&ReadFromFile, &source, source.Size()}, ScreenGamma(gamma), allowDamaged,
                        nullptr);
}

}  // namespace orvessa::kit

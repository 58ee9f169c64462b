#include "kit/jpeg/jpeg_writer.h"

#include <algorithm>
#include <bit>

#include "framework/atomic_file.h"
#include "framework/jpeg/jpeg_session.h"

namespace orvessa::kit {

namespace {

using EncodeSession = framework::JpegSession<jpeg_compress_struct>;

// A Picture's 0xffRRGGBB pixels as they lie in memory; the fourth byte is not read.
constexpr J_COLOR_SPACE kPictureLayout =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
// From this quality up the chroma keeps every pixel: halving it would cost more than the
// quantisation does, and sharp coloured edges would bleed.
constexpr int kFullChromaQuality = 90;
constexpr int kRowsPerCall = 16;

void EncodeRows(jpeg_compress_struct& info, const uint8_t* pixels, size_t stride) {
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[kRowsPerCall];
    const auto count = std::min<JDIMENSION>(kRowsPerCall, info.image_height - info.next_scanline);
    for (JDIMENSION i = 0; i < count; ++i) {
      // libjpeg takes its input through non-const pointers but only reads it.
      rows[i] = const_cast<uint8_t*>(pixels + (info.next_scanline + i) * stride);
    }
    jpeg_write_scanlines(&info, rows, count);
  }
}

bool Encode(EncodeSession& session, const uint8_t* pixels, int width, int height, size_t stride,
            int quality, std::FILE* out) {
  jpeg_compress_struct& info = session.info;
  if (setjmp(session.escape.jump)) return false;
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = kPictureLayout;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (quality >= kFullChromaQuality)
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  EncodeRows(info, pixels, stride);
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

bool WriteJpeg(const framework::Picture& picture, const std::filesystem::path& target,
               int quality) {
  if (picture.IsNull()) return false;
  framework::AtomicFile out(target);
  if (!out.IsOpen()) return false;
  const QImage& image = picture.Image();
  EncodeSession session(nullptr);
  if (!Encode(session, image.constBits(), image.width(), image.height(),
              static_cast<size_t>(image.bytesPerLine()), std::clamp(quality, 1, 100),
              out.Stream())) {
    return false;
  }
  return out.Commit();
}

bool WriteJpegFile(const framework::FolderItem& file, const framework::Picture& picture,
                   int quality) {
  return !file.IsNil() && WriteJpeg(picture, file.Path(), quality);
}

}  // namespace orvessa::kit

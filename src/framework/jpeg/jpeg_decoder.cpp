#include "framework/jpeg/jpeg_decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "framework/jpeg/jpeg_data_end.h"
#include "framework/jpeg/jpeg_session.h"
#include "framework/jpeg/jpeg_source.h"
#include "framework/picture_limits.h"

namespace orvessa::framework {

namespace {

// The byte order of a Picture's 0xffRRGGBB pixels in memory. The alpha forms, unlike the X
// forms, promise 0xff in the fourth byte.
constexpr J_COLOR_SPACE kPictureLayout =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Ceiling on libjpeg's own working memory, checked before it allocates: a progressive file holds
// every coefficient of the picture at once. As much as the largest picture itself takes.
constexpr long kMaxWorkingMemory = 4L << 30;
constexpr JDIMENSION kRowsPerCall = 16;

struct DecodeSession : JpegSession<jpeg_decompress_struct> {
  using JpegSession::JpegSession;
  DecodeWatch watch;
};

bool ReadHeader(DecodeSession& session, JpegSource& source) {
  jpeg_decompress_struct& info = session.info;
  if (setjmp(session.escape.jump)) return false;
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxWorkingMemory;
  info.progress = &session.watch;
  info.src = source.Manager();
  jpeg_read_header(&info, TRUE);
  // libjpeg turns YCCK into CMYK but neither into RGB: that last step is ours.
  const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = inks ? JCS_CMYK : kPictureLayout;
  return true;
}

// A picture under this many pixels on a side, four blocks, is decoded whole: that takes
// microseconds, and at a reduced scale its few pixels are largely made of the encoder's padding.
// Photo-like sources of 1 to 129 pixels a side, shrunk by factors from 2 to 12, came out of a
// reduced decode and the resize up to 24 levels (mean) off the whole decode and the resize where
// a side was under 32, and within 2 levels mean and 8 at most wherever both sides were 32 or more.
constexpr JDIMENSION kWholeBelowSide = 32;
// The most that the encoder's padding may weigh in a pixel of the result. Where a scale does not
// divide a side, the reduced picture's last column (or row) shows `part` of the picture, the rest
// padding, and the resize draws `part` / (shown / wanted) of the result's last column from it:
// the padding weighs part (1 - part) wanted / shown there.
// Sources with 1-pixel detail out to their edges (a checkerboard, odd sides of 8 to 129 pixels)
// stayed within 8 levels of the whole decode up to a weight of 1/8, and came out up to 9 levels
// off at 0.15, 16 at 0.2, 28 beyond.
constexpr double kMaxPaddingWeight = 1.0 / 8;

double PaddingWeight(JDIMENSION side, unsigned eighths, int wanted) {
  const double shown = side * eighths / 8.0;
  const double part = shown - std::floor(shown);
  return part * (1 - part) * wanted / shown;
}

// Only the scales whose inverse transforms libjpeg-turbo vectorises. They also leave the resize a
// real shrink (3000 to 1024 goes through 1500, not through 1125 as from 3/8), which keeps its
// result closer to that of the whole decode. The smallest that holds the wanted size, unless its
// padding weighs too much; the whole picture when none is faithful.
void ChooseReducedScale(jpeg_decompress_struct& info, PictureSize least) {
  if (std::min(info.image_width, info.image_height) >= kWholeBelowSide) {
    for (const unsigned eighths : {1, 2, 4}) {
      info.scale_num = eighths;
      info.scale_denom = 8;
      jpeg_calc_output_dimensions(&info);
      if (info.output_width >= JDIMENSION(least.Width) &&
          info.output_height >= JDIMENSION(least.Height) &&
          PaddingWeight(info.image_width, eighths, least.Width) <= kMaxPaddingWeight &&
          PaddingWeight(info.image_height, eighths, least.Height) <= kMaxPaddingWeight) {
        return;
      }
    }
  }
  info.scale_num = info.scale_denom = 1;
}

bool StartDecompress(DecodeSession& session, std::optional<PictureSize> least) {
  if (setjmp(session.escape.jump)) return false;
  if (least) ChooseReducedScale(session.info, *least);
  jpeg_start_decompress(&session.info);
  return true;
}

// Adobe's applications store CMYK inverted (0 is full ink) and mark such files with their APP14
// segment; viewers read a file without it as plain CMYK.
void InksToRgb(uint8_t* row, JDIMENSION width, bool inverted) {
  auto* pixel = reinterpret_cast<uint32_t*>(row);
  const uint8_t* ink = row;
  for (JDIMENSION x = 0; x < width; ++x, ink += 4) {
    unsigned c = ink[0], m = ink[1], y = ink[2], k = ink[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    pixel[x] =
        Rgb(static_cast<uint8_t>((c * k + 127) / 255), static_cast<uint8_t>((m * k + 127) / 255),
            static_cast<uint8_t>((y * k + 127) / 255));
  }
}

bool DecodeRows(DecodeSession& session, uint8_t* pixels, size_t stride) {
  jpeg_decompress_struct& info = session.info;
  const bool inks = info.out_color_space == JCS_CMYK;
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[kRowsPerCall];
    const JDIMENSION count = std::min(kRowsPerCall, info.output_height - info.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + (info.output_scanline + i) * stride;
    const JDIMENSION read = jpeg_read_scanlines(&info, rows, count);
    if (read == 0) return false;
    if (inks) {
      for (JDIMENSION i = 0; i < read; ++i)
        InksToRgb(rows[i], info.output_width, info.saw_Adobe_marker);
    }
    const JDIMENSION first = info.output_scanline - read;
    session.watch.CheckRowsAfterData(&info, pixels, stride, first, info.output_scanline);
  }
  // Reading on to the end marker tells a whole file from one cut off after its last row.
  jpeg_finish_decompress(&info);
  return true;
}

bool ReadPixels(DecodeSession& session, uint8_t* pixels, size_t stride) {
  if (setjmp(session.escape.jump)) return false;
  return DecodeRows(session, pixels, stride);
}

Picture Decode(JpegSource& source, CodecDiagnostics* diagnostics, const SizeHint& hint) {
  DecodeSession session(diagnostics);
  if (!ReadHeader(session, source)) return {};
  const jpeg_decompress_struct& info = session.info;
  if (!WithinPictureLimits(info.image_width, info.image_height)) {
    if (diagnostics) diagnostics->Note(kBeyondPictureLimits);
    return {};
  }
  const PictureSize full{int(info.image_width), int(info.image_height)};
  const std::optional<PictureSize> least = hint ? hint(full) : std::nullopt;
  if (!StartDecompress(session, least)) return {};
  if (info.output_components != 4) return {};
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  const size_t stride = size_t{info.output_width} * 4;
  // Our own buffer, since Qt prints a warning when the memory for an image cannot be had.
  auto* pixels = static_cast<uint8_t*>(std::malloc(stride * info.output_height));
  if (!pixels) return {};
  QImage image(
      pixels, width, height, static_cast<qsizetype>(stride), QImage::Format_RGB32,
      [](void* buffer) { std::free(buffer); }, pixels);
  if (image.isNull()) {
    std::free(pixels);
    return {};
  }
  if (!ReadPixels(session, pixels, stride)) return {};
  Picture picture(std::move(image));
  if (info.scale_num != info.scale_denom) {
    const double scale = double(info.scale_num) / info.scale_denom;
    picture.SetFullSize(full, {0, 0, full.Width * scale, full.Height * scale});
  }
  return picture;
}

}  // namespace

Picture ReadJpeg(std::span<const uint8_t> bytes, CodecDiagnostics* diagnostics,
                 const SizeHint& hint) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return {};
  JpegSource source(bytes);
  return Decode(source, diagnostics, hint);
}

Picture ReadJpeg(const ByteStream& stream, CodecDiagnostics* diagnostics, const SizeHint& hint) {
  JpegSource source(stream);
  return Decode(source, diagnostics, hint);
}

}  // namespace orvessa::framework

#include "framework/png/png_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/atomic_file.h"
#include "framework/png/png_format.h"
#include "framework/png/png_row_filter.h"
#include "framework/zlib_compressor.h"

namespace orvessa::framework {

namespace {

// Deflate takes nearly all of a PNG write's time. Over libpng's adaptive filter choice, on
// 3000x2000 photo-like pictures, libdeflate's level 2 writes 36.8% of the raw RGB in 180 ms;
// its level 1 38.6% in 100 ms, zlib's level 1 (libpng's writer) 40% in 250 ms, and zlib's
// level 7 (ImageMagick's default) 34.9% in 1.4 s. Level 2 keeps the files within a few percent
// of those other converters write.
constexpr int kCompressionLevel = 2;
// libdeflate compresses only what it holds whole in memory: the filtered image and room for its
// stream, beside the picture. Beyond this size the image data streams through zlib instead, row
// by row, so that a picture of a gigapixel needs no more than a row and a chunk besides. zlib's
// run-length strategy comes within about 5% of libdeflate's size at about 1.3 times its time;
// zlib's ordinary level 1 is slower still and 10% larger.
constexpr std::size_t kMostImageDataDeflatedWhole = std::size_t{32} << 20;
// The compressed stream is split into chunks of this size, as other writers do.
constexpr std::size_t kDataChunkBytes = std::size_t{1} << 20;

bool IsGrey(const Picture& picture) {
  const int width = picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    const uint32_t* row = picture.Row(y);
    uint32_t differences = 0;
    // Zero exactly when blue equals green and green equals red in every pixel of the row.
    for (int x = 0; x < width; ++x) differences |= (row[x] ^ (row[x] >> 8)) & 0xffffu;
    if (differences != 0) return false;
  }
  return true;
}

// The picture's rows as PNG stores them before compression, one after another from the top:
// each packed to grey or RGB bytes, then preceded by its filter type and filtered.
class FilteredRows {
 public:
  FilteredRows(const Picture& picture, bool grey)
      : picture_(picture),
        grey_(grey),
        bytesPerPixel_(grey ? 1 : 3),
        rowBytes_(std::size_t(picture.Width()) * bytesPerPixel_),
        row_(rowBytes_),
        previous_(rowBytes_) {}

  std::size_t RowBytes() const { return rowBytes_ + 1; }
  std::size_t ImageBytes() const { return RowBytes() * std::size_t(picture_.Height()); }
  int Count() const { return picture_.Height(); }

  // Writes the next row's RowBytes() bytes to `out`.
  void Next(uint8_t* out) {
    Pack(picture_.Row(next_));
    FilterRowAdaptively(row_.data(), next_ == 0 ? nullptr : previous_.data(), rowBytes_,
                        bytesPerPixel_, out);
    row_.swap(previous_);
    ++next_;
  }

 private:
  void Pack(const uint32_t* pixels) {
    uint8_t* out = row_.data();
    const int width = picture_.Width();
    if (grey_) {
      for (int x = 0; x < width; ++x) out[x] = Blue(pixels[x]);
      return;
    }
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = Red(pixels[x]);
      out[1] = Green(pixels[x]);
      out[2] = Blue(pixels[x]);
    }
  }

  const Picture& picture_;
  const bool grey_;
  const std::size_t bytesPerPixel_;
  const std::size_t rowBytes_;
  std::vector<uint8_t> row_, previous_;
  int next_ = 0;
};

void PutBigEndian(uint32_t value, uint8_t* out) {
  out[0] = uint8_t(value >> 24);
  out[1] = uint8_t(value >> 16);
  out[2] = uint8_t(value >> 8);
  out[3] = uint8_t(value);
}

bool WriteChunk(std::FILE* out, const char (&type)[5], std::span<const uint8_t> data) {
  uint8_t length[4], crc[4];
  PutBigEndian(uint32_t(data.size()), length);
  // libdeflate_crc32 takes a null buffer, as an empty span gives, to mean "start over".
  uint32_t checksum = libdeflate_crc32(0, type, 4);
  if (!data.empty()) checksum = libdeflate_crc32(checksum, data.data(), data.size());
  PutBigEndian(checksum, crc);
  // fwrite must not be handed the null pointer of an empty span, even for no bytes at all.
  return std::fwrite(length, 1, 4, out) == 4 && std::fwrite(type, 1, 4, out) == 4 &&
         (data.empty() || std::fwrite(data.data(), 1, data.size(), out) == data.size()) &&
         std::fwrite(crc, 1, 4, out) == 4;
}

bool WriteHeader(std::FILE* out, const Picture& picture, bool grey) {
  uint8_t header[png::kHeaderBytes] = {};
  PutBigEndian(uint32_t(picture.Width()), header);
  PutBigEndian(uint32_t(picture.Height()), header + 4);
  header[8] = 8;  // bits per sample; compression, filter method and interlace stay 0
  header[9] = grey ? png::kColourGrey : png::kColourRgb;
  return std::fwrite(png::kSignature.data(), 1, png::kSignature.size(), out) ==
             png::kSignature.size() &&
         WriteChunk(out, "IHDR", header);
}

bool WriteImageDataDeflatedWhole(std::FILE* out, FilteredRows& rows) {
  std::vector<uint8_t> filtered(rows.ImageBytes());
  for (int y = 0; y < rows.Count(); ++y) rows.Next(&filtered[rows.RowBytes() * std::size_t(y)]);
  const ZlibCompressor compressor(kCompressionLevel);
  if (!compressor) return false;
  std::vector<uint8_t> stream(compressor.Bound(filtered.size()));
  stream.resize(compressor.Compress(filtered, stream));
  if (stream.empty()) return false;
  const std::span<const uint8_t> data(stream);
  for (std::size_t at = 0; at < data.size(); at += kDataChunkBytes) {
    if (!WriteChunk(out, "IDAT", data.subspan(at, std::min(kDataChunkBytes, data.size() - at))))
      return false;
  }
  return true;
}

class ZlibStream {
 public:
  ZlibStream() { ready_ = deflateInit2(&stream_, 1, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK; }
  ~ZlibStream() {
    if (ready_) deflateEnd(&stream_);
  }
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;

  explicit operator bool() const { return ready_; }
  z_stream* operator->() { return &stream_; }
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

bool WriteImageDataStreamed(std::FILE* out, FilteredRows& rows) {
  ZlibStream stream;
  if (!stream) return false;
  std::vector<uint8_t> row(rows.RowBytes());
  std::vector<uint8_t> chunk(kDataChunkBytes);
  stream->next_out = chunk.data();
  stream->avail_out = uInt(chunk.size());
  // Deflates the input given until zlib has taken it all (and, finishing, ended the stream),
  // writing each chunk as it fills and the last one when the stream ends.
  auto deflateInput = [&](int flush) {
    int status = Z_OK;
    do {
      status = deflate(stream.get(), flush);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
      if (stream->avail_out == 0 || status == Z_STREAM_END) {
        const std::size_t filled = chunk.size() - stream->avail_out;
        if (!WriteChunk(out, "IDAT", std::span(chunk).first(filled))) return false;
        stream->next_out = chunk.data();
        stream->avail_out = uInt(chunk.size());
      }
    } while (flush == Z_FINISH ? status != Z_STREAM_END : stream->avail_in > 0);
    return true;
  };
  for (int y = 0; y < rows.Count(); ++y) {
    rows.Next(row.data());
    stream->next_in = row.data();
    stream->avail_in = uInt(row.size());
    if (!deflateInput(Z_NO_FLUSH)) return false;
  }
  return deflateInput(Z_FINISH);
}

}  // namespace

bool WritePng(const Picture& picture, const std::filesystem::path& target) {
  if (picture.IsNull()) return false;
  AtomicFile file(target);
  if (!file.IsOpen()) return false;
  const bool grey = IsGrey(picture);
  FilteredRows rows(picture, grey);
  std::FILE* out = file.Stream();
  const bool written =
      WriteHeader(out, picture, grey) &&
      (rows.ImageBytes() <= kMostImageDataDeflatedWhole ? WriteImageDataDeflatedWhole(out, rows)
                                                        : WriteImageDataStreamed(out, rows)) &&
      WriteChunk(out, "IEND", {});
  return written && file.Commit();
}

}  // namespace orvessa::framework

#include "framework/jpeg/jpeg_source.h"

#include <jerror.h>

namespace orvessa::framework {

namespace {

// Large enough that a 12 MB file takes a few hundred reads, small enough to stay in the cache.
constexpr size_t kStreamBufferSize = size_t{64} << 10;

const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

void Nothing(j_decompress_ptr) {}

}  // namespace

JpegSource::JpegSource(std::span<const uint8_t> bytes) {
  manager_.Source = this;
  manager_.next_input_byte = bytes.data();
  manager_.bytes_in_buffer = bytes.size();
  manager_.init_source = Nothing;
  manager_.fill_input_buffer = Fill;
  manager_.skip_input_data = Skip;
  manager_.resync_to_restart = jpeg_resync_to_restart;
  manager_.term_source = Nothing;
}

JpegSource::JpegSource(const ByteStream& stream) : JpegSource(std::span<const uint8_t>{}) {
  stream_ = &stream;
  buffer_ = std::make_unique_for_overwrite<JOCTET[]>(kStreamBufferSize);
}

boolean JpegSource::Fill(j_decompress_ptr codec) {
  JpegSource& source = *static_cast<LinkedManager*>(codec->src)->Source;
  const size_t got =
      source.stream_ ? (*source.stream_)({source.buffer_.get(), kStreamBufferSize}) : 0;
  if (got == 0) {
    WARNMS(codec, JWRN_JPEG_EOF);
    source.manager_.next_input_byte = kEndOfImage;
    source.manager_.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
  }
  source.manager_.next_input_byte = source.buffer_.get();
  source.manager_.bytes_in_buffer = got;
  return TRUE;
}

void JpegSource::Skip(j_decompress_ptr codec, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& manager = *codec->src;
  auto left = static_cast<size_t>(count);
  // Past the end each fill brings the two bytes of an end marker, so this ends there too.
  while (left > manager.bytes_in_buffer) {
    left -= manager.bytes_in_buffer;
    (*manager.fill_input_buffer)(codec);
  }
  manager.next_input_byte += left;
  manager.bytes_in_buffer -= left;
}

}  // namespace orvessa::framework

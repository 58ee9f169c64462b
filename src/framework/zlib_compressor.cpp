/*
 * Wraps one libdeflate compressor that is made at construction and freed through Deleter when the
 * object goes; callers size `out` with Bound before calling Compress so that the stream fits.
 */
#include "framework/zlib_compressor.h"

#include <libdeflate.h>

namespace orvessa::framework {

// The pointer is null when libdeflate cannot make a compressor, and operator bool reports this.
ZlibCompressor::ZlibCompressor(int level) : compressor_(libdeflate_alloc_compressor(level)) {}

void ZlibCompressor::Deleter::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

std::size_t ZlibCompressor::Bound(std::size_t bytes) const {
  return libdeflate_zlib_compress_bound(compressor_.get(), bytes);
}

std::size_t ZlibCompressor::Compress(std::span<const uint8_t> data, std::span<uint8_t> out) const {
  return libdeflate_zlib_compress(compressor_.get(), data.data(), data.size(), out.data(),
                                  out.size());
}

}  // namespace orvessa::framework

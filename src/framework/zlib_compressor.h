#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct libdeflate_compressor;

namespace orvessa::framework {

// libdeflate at one compression level, making whole zlib streams (the form PNG's image data and
// TIFF's Deflate strips take) of data held in memory.
class ZlibCompressor {
 public:
  explicit ZlibCompressor(int level);

  // False when libdeflate could not set itself up (out of memory).
  explicit operator bool() const { return compressor_ != nullptr; }

  // The most bytes that the stream of `bytes` input bytes can take.
  std::size_t Bound(std::size_t bytes) const;
  // The stream's length in `out`, or 0 when it did not fit.
  std::size_t Compress(std::span<const uint8_t> data, std::span<uint8_t> out) const;

 private:
  struct Deleter {
    void operator()(libdeflate_compressor* compressor) const;
  };
  std::unique_ptr<libdeflate_compressor, Deleter> compressor_;
};

}  // namespace orvessa::framework

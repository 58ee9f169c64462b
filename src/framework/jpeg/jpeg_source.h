#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "framework/byte_stream.h"

namespace orvessa::framework {

// Where a decoder takes its bytes from: bytes held whole in memory, or a stream read through a
// buffer of its own, so that a large file never has to be held whole. At the end of the bytes
// libjpeg is told of a premature end, which the error escape turns into a failure.
class JpegSource {
 public:
  explicit JpegSource(std::span<const uint8_t> bytes);
  explicit JpegSource(const ByteStream& stream);
  JpegSource(const JpegSource&) = delete;
  JpegSource& operator=(const JpegSource&) = delete;

  // For the decoder's src field, valid while this object lives.
  jpeg_source_mgr* Manager() { return &manager_; }

 private:
  // libjpeg's manager, with the way back from libjpeg's pointer to it.
  struct LinkedManager : jpeg_source_mgr {
    JpegSource* Source = nullptr;
  };

  static boolean Fill(j_decompress_ptr codec);
  static void Skip(j_decompress_ptr codec, long count);

  LinkedManager manager_{};
  const ByteStream* stream_ = nullptr;
  std::unique_ptr<JOCTET[]> buffer_;
};

}  // namespace orvessa::framework

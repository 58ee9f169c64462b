#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "framework/codec_diagnostics.h"

namespace orvessa::framework {

// libjpeg ends a failed call through error_exit, which must not return. Ours notes the message
// and jumps back to the setjmp of the function that made the call. Such a function keeps only
// plain data in its frame (and calls only functions that do the same), so the jump never skips
// a destructor.
struct JpegErrorEscape {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it leads back to the escape
  std::jmp_buf jump;
  CodecDiagnostics* diagnostics;
};

// Prepares the escape and returns the manager to put in a codec's err field. libjpeg prints
// nothing; its first message goes to `diagnostics` (when given). Warnings that mean picture data
// is missing or damaged (a premature end, corrupt entropy-coded data) end the call like errors:
// no half-decoded picture passes for a whole one.
jpeg_error_mgr* InstallJpegErrorEscape(JpegErrorEscape& escape, CodecDiagnostics* diagnostics);

// One libjpeg codec, jpeg_decompress_struct or jpeg_compress_struct, with its error escape in
// place before it is created and destroyed with the session.
template <typename Codec>
struct JpegSession {
  explicit JpegSession(CodecDiagnostics* diagnostics) {
    info.err = InstallJpegErrorEscape(escape, diagnostics);
  }
  ~JpegSession() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&info)); }
  JpegSession(const JpegSession&) = delete;
  JpegSession& operator=(const JpegSession&) = delete;

  Codec info{};
  JpegErrorEscape escape{};
};

}  // namespace orvessa::framework

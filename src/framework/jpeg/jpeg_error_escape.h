#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace orvessa::framework {

// libjpeg ends a failed call through error_exit, which must not return. Ours jumps back to the
// setjmp of the function that made the call. Such a function keeps only plain data in its frame
// (and calls only functions that do the same), so the jump never skips a destructor.
struct JpegErrorEscape {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it leads back to the escape
  std::jmp_buf jump;
};

// Prepares the escape and returns the manager to put in a codec's err field. libjpeg prints
// nothing. Warnings that mean picture data is missing or damaged (a premature end, corrupt
// entropy-coded data) end the call like errors: no half-decoded picture passes for a whole one.
jpeg_error_mgr* InstallJpegErrorEscape(JpegErrorEscape& escape);

}  // namespace orvessa::framework

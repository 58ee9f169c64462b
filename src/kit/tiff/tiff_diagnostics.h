#pragma once

#include <tiffio.h>

#include "framework/codec_diagnostics.h"

namespace orvessa::kit {

// Takes what libtiff reports about one file, so that the library never prints to the terminal;
// the first error's message goes to `diagnostics` when given. Pass Options() to the TIFF open
// call; the object must outlive the TIFF handle.
class TiffDiagnostics {
 public:
  explicit TiffDiagnostics(framework::CodecDiagnostics* diagnostics = nullptr);
  ~TiffDiagnostics();
  TiffDiagnostics(const TiffDiagnostics&) = delete;
  TiffDiagnostics& operator=(const TiffDiagnostics&) = delete;

  TIFFOpenOptions* Options() const { return options_; }
  // True once libtiff has reported an error (warnings do not count).
  bool HadError() const { return errors_ > 0; }

 private:
  static int OnError(TIFF*, void* self, const char* module, const char* format, va_list);
  static int OnWarning(TIFF*, void* self, const char* module, const char* format, va_list);

  TIFFOpenOptions* options_;
  framework::CodecDiagnostics* diagnostics_;
  int errors_ = 0;
};

}  // namespace orvessa::kit

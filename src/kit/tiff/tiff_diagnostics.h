#pragma once

#include <tiffio.h>

namespace orvessa::kit {

// Takes what libtiff reports about one file, so that the library never prints to the terminal.
// Pass Options() to TIFFOpenExt/TIFFFdOpenExt; the object must outlive the TIFF handle.
class TiffDiagnostics {
 public:
  TiffDiagnostics();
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
  int errors_ = 0;
};

}  // namespace orvessa::kit

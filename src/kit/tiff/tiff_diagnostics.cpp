#include "kit/tiff/tiff_diagnostics.h"

namespace orvessa::kit {

namespace {

// A few messages (those raised before a file is open, and some codecs') go to the process-wide
// handlers, which print by default.
void SilenceGlobalHandlers() {
  static const bool silenced = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)silenced;
}

}  // namespace

TiffDiagnostics::TiffDiagnostics() : options_(TIFFOpenOptionsAlloc()) {
  SilenceGlobalHandlers();
  TIFFOpenOptionsSetErrorHandlerExtR(options_, &TiffDiagnostics::OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options_, &TiffDiagnostics::OnWarning, this);
}

TiffDiagnostics::~TiffDiagnostics() {
  TIFFOpenOptionsFree(options_);
}

// Returning 1 tells libtiff that the message was handled and must not reach the global handler.
int TiffDiagnostics::OnError(TIFF*, void* self, const char*, const char*, va_list) {
  ++static_cast<TiffDiagnostics*>(self)->errors_;
  return 1;
}

int TiffDiagnostics::OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

}  // namespace orvessa::kit

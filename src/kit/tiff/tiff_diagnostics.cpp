#include "kit/tiff/tiff_diagnostics.h"

#include <cstdio>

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

TiffDiagnostics::TiffDiagnostics(framework::CodecDiagnostics* diagnostics)
    : options_(TIFFOpenOptionsAlloc()), diagnostics_(diagnostics) {
  SilenceGlobalHandlers();
  TIFFOpenOptionsSetErrorHandlerExtR(options_, &TiffDiagnostics::OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options_, &TiffDiagnostics::OnWarning, this);
}

TiffDiagnostics::~TiffDiagnostics() {
  TIFFOpenOptionsFree(options_);
}

// Returning 1 tells libtiff that the message was handled and must not reach the global handler.
int TiffDiagnostics::OnError(TIFF*, void* self, const char* module, const char* format,
                             va_list arguments) {
  auto& diagnostics = *static_cast<TiffDiagnostics*>(self);
  if (diagnostics.errors_++ == 0 && diagnostics.diagnostics_) {
    char message[200];
    std::vsnprintf(message, sizeof message, format, arguments);
    char withModule[256];
    std::snprintf(withModule, sizeof withModule, "%s: %s", module ? module : "libtiff", message);
    diagnostics.diagnostics_->Note(withModule);
  }
  return 1;
}

int TiffDiagnostics::OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

}  // namespace orvessa::kit

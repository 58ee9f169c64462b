/*
 * Keeps only the first noted reason, cut short to fit the fixed buffer with its closing NUL.
 */
#include "framework/codec_diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace orvessa::framework {

void CodecDiagnostics::Note(std::string_view message) {
  if (HadError()) return;
  // An empty message becomes "?" so that it still counts as an error.
  if (message.empty()) message = "?";
  const size_t length = std::min(message.size(), sizeof first_ - 1);
  std::copy_n(message.data(), length, first_);
  first_[length] = '\0';
}

void CodecDiagnostics::NoteFormatted(const char* format, va_list arguments) {
  if (HadError()) return;
  char text[sizeof first_];
  std::vsnprintf(text, sizeof text, format, arguments);
  Note(text);
}

}  // namespace orvessa::framework

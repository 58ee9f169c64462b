#pragma once

#include <cstdarg>
#include <string_view>

namespace orvessa::framework {

// Why a codec refused a file: the first message its library gave (or the reader's own reason
// where no library spoke), kept so that a test or a fuzz run can tell one refusal from another.
// Never printed or shown. Noting never allocates, so a library's error callback may call it.
class CodecDiagnostics {
 public:
  // Keeps the message when it is the first; later ones are dropped.
  void Note(std::string_view message);
  void NoteFormatted(const char* format, va_list arguments);

  bool HadError() const { return first_[0] != '\0'; }
  std::string_view FirstMessage() const { return first_; }

 private:
  char first_[256] = {};
};

// The reason a reader notes for a header that asks for a picture beyond the picture limits.
inline constexpr std::string_view kBeyondPictureLimits = "picture beyond the size limits";

}  // namespace orvessa::framework

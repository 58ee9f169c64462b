#include "framework/jpeg/jpeg_session.h"

#include <jerror.h>

namespace orvessa::framework {

namespace {

JpegErrorEscape& EscapeOf(j_common_ptr codec) {
  return *reinterpret_cast<JpegErrorEscape*>(codec->err);
}

[[noreturn]] void EscapeFromLibjpeg(j_common_ptr codec) {
  JpegErrorEscape& escape = EscapeOf(codec);
  if (escape.diagnostics) {
    char message[JMSG_LENGTH_MAX];
    (*codec->err->format_message)(codec, message);
    escape.diagnostics->Note(message);
  }
  std::longjmp(escape.jump, 1);
}

// Notes that leave every pixel intact: stray bytes between segments, unknown header versions,
// scan parameters that a sequential file does not use, an unreadable ICC profile (not used).
bool IsHarmlessWarning(int code) {
  return code == JWRN_EXTRANEOUS_DATA || code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR ||
         code == JWRN_NOT_SEQUENTIAL || code == JWRN_BOGUS_ICC;
}

void OnMessage(j_common_ptr codec, int level) {
  if (level < 0 && !IsHarmlessWarning(codec->err->msg_code)) EscapeFromLibjpeg(codec);
}

void Silence(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallJpegErrorEscape(JpegErrorEscape& escape, CodecDiagnostics* diagnostics) {
  jpeg_std_error(&escape.manager);
  escape.manager.error_exit = EscapeFromLibjpeg;
  escape.manager.emit_message = OnMessage;
  escape.manager.output_message = Silence;
  escape.diagnostics = diagnostics;
  return &escape.manager;
}

}  // namespace orvessa::framework

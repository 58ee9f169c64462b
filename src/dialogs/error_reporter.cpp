#include "dialogs/error_reporter.h"

#include "framework/message_box.h"

namespace orvessa::dialogs {

void UpdateProtocoll(const QString& message) {
  try {
    framework::MsgBox(message, QString());
  } catch (...) {
    framework::Beep();
  }
}

}  // namespace orvessa::dialogs

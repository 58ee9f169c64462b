/*
 * Passes an error text straight to the framework's message box, which beeps when it cannot show a
 * box.
 */
#include "dialogs/error_reporter.h"

#include "framework/message_box.h"

namespace orvessa::dialogs {

void UpdateProtocoll(const QString& message) {
  framework::MsgBoxElseBeep(message);
}

}  // namespace orvessa::dialogs

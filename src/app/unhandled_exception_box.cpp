/*
 * Turns uncaught exceptions into a message: notify catches whatever escapes event delivery and
 * hands it to the framework's report routine, which startup points at ShowUnhandledException.
 */
#include "app/unhandled_exception_box.h"

#include "framework/message_box.h"
#include "framework/unhandled_exception.h"

namespace orvessa::app {

namespace {

QString Describe(std::exception_ptr exception) {
  try {
    // Rethrowing is how an exception_ptr is inspected; standard exceptions add their what() text
    // to the message.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return QString("Unhandled exception: %1").arg(QString::fromUtf8(e.what()));
  } catch (...) {
    return "Unhandled exception";
  }
}

}  // namespace

void ShowUnhandledException(std::exception_ptr exception) {
  framework::MsgBoxElseBeep(Describe(exception));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    framework::ReportUnhandledException(std::current_exception());
    return false;
  }
}

}  // namespace orvessa::app

#pragma once

#include <QApplication>
#include <exception>

namespace orvessa::app {

// The last handler: an exception that nothing caught is shown in a plain message box (or, when
// no box can be shown, the system beep sounds), and the program goes on.
void ShowUnhandledException(std::exception_ptr exception);

// Hands every exception that leaves an event's delivery to the framework's unhandled-exception
// routine instead of letting it end the program.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace orvessa::app

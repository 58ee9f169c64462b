#include "app/main_window.h"
#include "app/quit.h"
#include "dialogs/error_reporter.h"
#include "framework/background_task.h"
#include "framework/message_box.h"

namespace orvessa::app {

// Only the bar and the line change, so only they are painted, at the yield's next turn of the
// event loop rather than here: a batch of small files is not held up by its own display, and a
// slow file that follows shows the steps before it.
void MainWindow::StepProgress(int itemCount) {
  StatusBar()->setValue(StatusBar()->value() + 1);
  StatusText()->setText(
      QString("%1 of %2 (hit esc to stop)").arg(StatusBar()->value()).arg(itemCount));
}

void MainWindow::YieldToEventLoop() {
  framework::RuntimeBackgroundTask();
}

// A quit asked for during the run stops the walk as a held Escape does, level after level.
bool MainWindow::EscapeHeld() const {
  return escapePoll_.Pressed() || QuitRequested();
}

void MainWindow::ShowMessage(const std::string& text) {
  framework::MsgBox(QString::fromStdString(text), QString());
}

void MainWindow::ReportError(const std::string& text) {
  dialogs::UpdateProtocoll(QString::fromStdString(text));
}

}  // namespace orvessa::app

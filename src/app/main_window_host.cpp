#include "app/main_window.h"
#include "app/quit.h"
#include "dialogs/error_reporter.h"
#include "framework/background_task.h"
#include "framework/message_box.h"

namespace orvessa::app {

// Only the bar and the line change, and they are painted here, at most once a frame: a batch of
// small files is not held up by its own display, and a slow file that follows shows the steps
// before it. The first and the last step are always painted.
void MainWindow::StepProgress(int itemCount) {
  const int value = StatusBar()->value() + 1;
  progressDisplay_->Change(
      [&] {
        StatusBar()->setValue(value);
        StatusText()->setText(QString("%1 of %2 (hit esc to stop)").arg(value).arg(itemCount));
      },
      value == 1 || value >= itemCount);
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

/*
 * Quit button quits through the run-aware Quit; About button shows the shared About window and
 * stops its close timer.
 */
#include "app/main_window.h"
#include "app/quit.h"
#include "dialogs/about_window.h"
#include "framework/window/shared_window.h"

namespace orvessa::app {

void MainWindow::QuitBtn_Action(QPushButton*) {
  Quit(0);
}

void MainWindow::AboutBtn_Action(QPushButton*) {
  dialogs::AboutWindow* about = framework::SharedWindow<dialogs::AboutWindow>();
  about->Show();
  about->CloseTimer()->stop();
}

}  // namespace orvessa::app

#include "app/main_window.h"
#include "app/quit.h"
#include "dialogs/error_reporter.h"
#include "dialogs/message_dialog.h"
#include "dialogs/text_result_window.h"
#include "framework/background_task.h"

namespace orvessa::app {

void MainWindow::ConvertBatchBtn_Action(QPushButton*) {
  if (ConversionRun::InProgress()) return;
  const ConversionRun run;
  // Copies: a chooser used during the run's yields changes the window's choice, not this run's.
  const framework::FolderItem source = SourceFolder;
  const framework::FolderItem target = TargetFolder;
  engine_.Protokoll.clear();
  engine_.CurrentFileName.clear();
  StatusBar()->setValue(0);
  engine_.ItemCount = 0;
  engine_.TargetFolder = target;
  framework::ResetBackgroundTaskPacing();
  engine_.p_CountItems(source);
  StatusBar()->setMaximum(engine_.ItemCount);
  StatusText()->setText(QString("%1 of %2").arg(StatusBar()->value()).arg(engine_.ItemCount));
  escapePoll_ = framework::EscapePoll();
  engine_.p_Convert(source, target, true);
  // A run that was stopped shows where it stopped before its closing message opens.
  progressDisplay_->Show();
  if (QuitRequested()) return;
  p_ShowOutcome();
}

void MainWindow::ConvertSingleBtn_Action(QPushButton*) {
  if (ConversionRun::InProgress()) return;
  const ConversionRun run;
  try {
    engine_.Protokoll.clear();
    const framework::FolderItem source = engine_.SourceFile;
    if (source.IsNil() || !source.Exists()) return;
    const framework::FolderItem written = engine_.p_ConvertSingleFile(source);
    if (written.IsNil() || !written.Exists()) return;
    p_ShowOutcome();
  } catch (...) {
    dialogs::UpdateProtocoll("ConvertBtn.Action");
  }
}

void MainWindow::p_ShowOutcome() {
  const bool withErrors = !engine_.Protokoll.empty();
  dialogs::ShowMessageDialog(withErrors ? "Conversion done with errors."
                                        : "Conversion done successfull.");
  if (!withErrors) return;
  auto* log = new dialogs::TextResultWindow();
  log->InitWindow(engine_.Protokoll);
}

}  // namespace orvessa::app

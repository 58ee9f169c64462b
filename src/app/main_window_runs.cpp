#include "app/main_window.h"
#include "app/quit.h"
#include "dialogs/error_reporter.h"
#include "dialogs/message_dialog.h"
#include "dialogs/text_result_window.h"

namespace orvessa::app {

void MainWindow::ConvertBatchBtn_Action(QPushButton*) {
  if (ConversionRun::InProgress()) return;
  const ConversionRun run;
  engine_.RunBatch(SourceFolder, TargetFolder);
  // A run that was stopped shows where it stopped before its closing message opens.
  progressDisplay_->Show();
  if (QuitRequested()) return;
  p_ShowOutcome();
}

void MainWindow::ResetProgress() {
  StatusBar()->setValue(0);
}

void MainWindow::StartProgress(int itemCount) {
  StatusBar()->setMaximum(itemCount);
  StatusText()->setText(QString("%1 of %2").arg(StatusBar()->value()).arg(itemCount));
  // Made fresh after the count: a press let go during the count ends nothing of the walk.
  escapePoll_ = framework::EscapePoll();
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

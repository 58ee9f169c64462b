/*
 * Derives the run buttons' enabling from the chosen items: single convert needs a source file,
 * batch needs both folders, and the target chooser waits for a source folder. Each text-change
 * handler here just recomputes this.
 */
#include "app/main_window.h"

namespace orvessa::app {

void MainWindow::p_ActivateControls() {
  ConvertSingleBtn()->setEnabled(false);
  ConvertBatchBtn()->setEnabled(false);
  if (!engine_.SourceFile.IsNil()) ConvertSingleBtn()->setEnabled(true);
  SourceDirSelectBtn()->setEnabled(true);
  if (!SourceFolder.IsNil()) {
    TargetDirSelectBtn()->setEnabled(true);
    if (!TargetFolder.IsNil()) ConvertBatchBtn()->setEnabled(true);
  }
}

void MainWindow::SourceDirectoryField_TextChange(QLineEdit*) {
  p_ActivateControls();
}

void MainWindow::TargetDirectoryField_TextChange(QLineEdit*) {
  p_ActivateControls();
}

void MainWindow::SourceFileField_TextChange(QLineEdit*) {
  p_ActivateControls();
}

void MainWindow::SizeField_TextChange(QLineEdit*) {
  p_ActivateControls();
}

}  // namespace orvessa::app

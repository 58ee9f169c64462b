#include <QTimer>

#include "app/main_window.h"
#include "app/message_dialog.h"
#include "app/quit.h"
#include "dialogs/about_window.h"
#include "dialogs/error_reporter.h"
#include "framework/file_choosers.h"
#include "framework/window/shared_window.h"

namespace orvessa::app {

namespace {

QString PathText(const framework::FolderItem& item) {
  return QString::fromStdString(item.AbsolutePath());
}

}  // namespace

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

void MainWindow::SourceDirSelectBtn_Action(QPushButton*) {
  const framework::FolderItem folder = framework::SelectFolder();
  if (folder.IsNil() || !folder.Exists()) return;
  SourceFolder = folder;
  SourceDirectoryField()->setText(PathText(folder));
  p_ActivateControls();
}

void MainWindow::TargetDirSelectBtn_Action(QPushButton*) {
  try {
    const framework::FolderItem folder = framework::SelectFolder();
    if (folder.IsNil()) return;
    if (!folder.Exists()) {
      ShowMessageDialog("The target directory does not seem to exits.");
      return;
    }
    if (!folder.IsWriteable()) {
      ShowMessageDialog("The target directory is not writable. Please make sure that it is.");
      return;
    }
    TargetFolder = folder;
    TargetDirectoryField()->setText(PathText(folder));
    p_ActivateControls();
  } catch (...) {
    dialogs::UpdateProtocoll("Exception in SetTargetFolderButton");
  }
}

void MainWindow::SourceFileSelectBtn_Action(QPushButton*) {
  try {
    const framework::FolderItem file = framework::GetOpenFolderItem("");
    if (file.IsNil()) return;
    if (!file.Exists()) {
      ShowMessageDialog("The source directory does not seem to be readable.");
      return;
    }
    if (!file.Parent().IsWriteable()) {
      ShowMessageDialog("The source directory is not writable. Please make sure that it is.");
      return;
    }
    SourceFileField()->setText(PathText(file));
    engine_.SourceFile = file;
    p_ActivateControls();
  } catch (...) {
    dialogs::UpdateProtocoll("Exception in SoruceFileSelectBtn");
  }
}

void MainWindow::QuitBtn_Action(QPushButton*) {
  Quit(0);
}

void MainWindow::AboutBtn_Action(QPushButton*) {
  dialogs::AboutWindow* about = framework::SharedWindow<dialogs::AboutWindow>();
  about->Show();
  about->CloseTimer()->stop();
}

}  // namespace orvessa::app

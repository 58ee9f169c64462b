/*
 * Lets the user pick the source folder, the target folder and a single source file, checking each
 * before storing it and refreshing which controls are enabled. A cancelled chooser returns a nil
 * item and changes nothing. The target and file choosers explain refusals in a message dialog and
 * send exceptions to the protocol.
 */
#include "app/main_window.h"
#include "dialogs/error_reporter.h"
#include "dialogs/message_dialog.h"
#include "framework/file_choosers.h"

namespace orvessa::app {

namespace {

QString PathText(const framework::FolderItem& item) {
  return QString::fromStdString(item.AbsolutePath());
}

}  // namespace

void MainWindow::SourceDirSelectBtn_Action(QPushButton*) {
  const framework::FolderItem folder = framework::SelectFolder();
  // A cancel or a folder that no longer exists is ignored without a message.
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
      dialogs::ShowMessageDialog("The target directory does not seem to exits.");
      return;
    }
    if (!folder.IsWriteable()) {
      dialogs::ShowMessageDialog(
          "The target directory is not writable. Please make sure that it is.");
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
      dialogs::ShowMessageDialog("The source directory does not seem to be readable.");
      return;
    }
    if (!file.Parent().IsWriteable()) {
      dialogs::ShowMessageDialog(
          "The source directory is not writable. Please make sure that it is.");
      return;
    }
    SourceFileField()->setText(PathText(file));
    // The engine holds the single source file, and the single-convert button's enabling reads it
    // from there.
    engine_.SourceFile = file;
    p_ActivateControls();
  } catch (...) {
    dialogs::UpdateProtocoll("Exception in SoruceFileSelectBtn");
  }
}

}  // namespace orvessa::app

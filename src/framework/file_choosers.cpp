#include "framework/file_choosers.h"

#include <QFile>
#include <QFileDialog>

namespace orvessa::framework {

namespace {

bool& NativeChoosers() {
  static bool native = true;
  return native;
}

// The kind of dialog must be settled before any other property is set.
void ChooseKind(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, !NativeChoosers());
}

FolderItem Run(QFileDialog& dialog, const QString& filter, const QString& proposedName = {}) {
  if (!filter.isEmpty()) dialog.setMimeTypeFilters({filter});
  if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FolderItem(QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

}  // namespace

FolderItem GetSaveFolderItem(const QString& filter, const QString& proposedName) {
  QFileDialog dialog;
  ChooseKind(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return Run(dialog, filter, proposedName);
}

FolderItem GetOpenFolderItem(const QString& filter) {
  QFileDialog dialog;
  ChooseKind(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Run(dialog, filter);
}

FolderItem SelectFolder() {
  QFileDialog dialog;
  ChooseKind(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return Run(dialog, {});
}

void SetNativeChoosers(bool native) {
  NativeChoosers() = native;
}

}  // namespace orvessa::framework

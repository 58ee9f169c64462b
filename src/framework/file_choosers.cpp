#include "framework/file_choosers.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>

#include "framework/dialog_owner.h"

namespace orvessa::framework {

namespace {

bool& NativeChoosers() {
  static bool native = true;
  return native;
}

// A chooser belongs to the dialog owner and opens over it.
QPointer<QFileDialog> NewChooser(QFileDialog::AcceptMode mode, QFileDialog::FileMode files) {
  const QPointer<QFileDialog> dialog = new QFileDialog(DialogOwner());
  // The kind of dialog must be settled before any other property is set.
  dialog->setOption(QFileDialog::DontUseNativeDialog, !NativeChoosers());
  dialog->setAcceptMode(mode);
  dialog->setFileMode(files);
  return dialog;
}

// Its owner may be closed while the chooser waits; the chooser then goes with it, as cancelled.
FolderItem Run(const QPointer<QFileDialog>& dialog, const QString& filter,
               const QString& proposedName = {}) {
  if (!filter.isEmpty()) dialog->setMimeTypeFilters({filter});
  if (!proposedName.isEmpty()) dialog->selectFile(proposedName);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (dialog.isNull()) return {};
  const QStringList chosen = dialog->selectedFiles();
  delete dialog.data();
  if (!accepted || chosen.isEmpty()) return {};
  return FolderItem(QFile::encodeName(chosen.constFirst()).toStdString());
}

}  // namespace

FolderItem GetSaveFolderItem(const QString& filter, const QString& proposedName) {
  return Run(NewChooser(QFileDialog::AcceptSave, QFileDialog::AnyFile), filter, proposedName);
}

FolderItem GetOpenFolderItem(const QString& filter) {
  return Run(NewChooser(QFileDialog::AcceptOpen, QFileDialog::ExistingFile), filter);
}

FolderItem SelectFolder() {
  const QPointer<QFileDialog> dialog = NewChooser(QFileDialog::AcceptOpen, QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return Run(dialog, {});
}

void SetNativeChoosers(bool native) {
  NativeChoosers() = native;
}

}  // namespace orvessa::framework

/*
 * Finds the resources folder. A folder set through SetApplicationResourcesFolder wins unless it is
 * nil; otherwise the first existing candidate beside the executable is used, and nil when there is
 * none.
 */
#include "framework/resources_folder.h"

#include <QCoreApplication>
#include <QFile>

namespace orvessa::framework {

namespace {

FolderItem& ChosenFolder() {
  // This function-local static is created on first use and shared by both functions without
  // locking.
  static FolderItem chosen;
  return chosen;
}

}  // namespace

FolderItem ApplicationResourcesFolder() {
  if (!ChosenFolder().IsNil()) return ChosenFolder();
  const std::filesystem::path programFolder =
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  for (const auto& candidate :
       {programFolder / "resources", programFolder / ".." / "share" / "orvessa" / "resources"}) {
    FolderItem folder(candidate.lexically_normal());
    if (folder.Directory()) return folder;
  }
  return {};
}

void SetApplicationResourcesFolder(const FolderItem& folder) {
  ChosenFolder() = folder;
}

}  // namespace orvessa::framework

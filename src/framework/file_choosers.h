#pragma once

#include <QString>

#include "framework/folder_item.h"

namespace orvessa::framework {

// The choosers return the chosen file or folder, or nil when the user cancels. A filter is a
// MIME type such as "text/plain"; empty for any file.
FolderItem GetSaveFolderItem(const QString& filter, const QString& proposedName);
FolderItem GetOpenFolderItem(const QString& filter);
FolderItem SelectFolder();

// The desktop's own choosers serve the user. Tests ask for Qt's own, which they can drive.
void SetNativeChoosers(bool native);

}  // namespace orvessa::framework

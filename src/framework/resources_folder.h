#pragma once

#include "framework/folder_item.h"

namespace orvessa::framework {

// The program's resources folder: "resources" beside the executable, as the build leaves it,
// else "../share/orvessa/resources" from the executable's folder, as an install leaves it.
// Nil when neither exists.
FolderItem ApplicationResourcesFolder();

// Puts another folder in place of the one found beside the executable; nil goes back to it.
void SetApplicationResourcesFolder(const FolderItem& folder);

}  // namespace orvessa::framework

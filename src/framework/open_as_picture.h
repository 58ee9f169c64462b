#pragma once

#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::framework {

// FolderItem.OpenAsPicture: the file read as a picture by the platform's own readers, whatever
// its format. Null when it cannot be read.
Picture OpenAsPicture(const FolderItem& file);

}  // namespace orvessa::framework

#pragma once

#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::kit {

// Folderitem.OpenAsJPEGMBS: the JPEG file's picture, turned upright by its EXIF Orientation.
// Null when the file cannot be read or is no JPEG that can be decoded whole. A nil file raises
// NilObjectException, as every operation on a nil FolderItem does.
framework::Picture ReadJpegFile(const framework::FolderItem& file);

}  // namespace orvessa::kit

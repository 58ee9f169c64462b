#pragma once

#include <filesystem>

#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::kit {

// Writes the picture as a baseline JPEG of the given quality (clamped to 1..100; from 90 up the
// colour is kept at full resolution). The file appears only whole: on any failure (null
// picture, a folder that is missing or cannot be written, a full disk) the result is false and
// an earlier file of the name stays as it was.
bool WriteJpeg(const framework::Picture& picture, const std::filesystem::path& target, int quality);

// Folderitem.SaveAsJPEGMBS, as the operation table registers it: WriteJpeg, false for a nil file.
bool WriteJpegFile(const framework::FolderItem& file, const framework::Picture& picture,
                   int quality);

}  // namespace orvessa::kit

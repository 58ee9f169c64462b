#pragma once

#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::framework {

// The framework's own picture files: reading BMP and PICT, writing PNG, BMP and PICT.

// Picture.Open: reads a BMP or a PICT file, told apart by content. Null for anything else.
Picture OpenPicture(const FolderItem& file);

// Picture.Save format codes.
inline constexpr int kSaveFormatPNG = 150;
inline constexpr int kSaveFormatBMP = 350;
// FolderItem.SaveAsPicture format code.
inline constexpr int kSaveFormatPICT = 0;

// Picture.Save: writes the picture as PNG (8-bit RGB) or BMP (24-bit) by the format code; the
// quality -1 means the format's default. False when nothing whole could be written; an earlier
// file of the name then stays as it was.
bool SavePicture(const Picture& picture, const FolderItem& file, int formatCode, int quality);

// FolderItem.SaveAsPicture: writes the picture as a version 2 PICT (format code 0).
bool SaveAsPicture(const FolderItem& file, const Picture& picture, int formatCode);

}  // namespace orvessa::framework

#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "framework/folder_item.h"
#include "framework/picture.h"
#include "kit/tiff/tiff_picture_writer.h"

namespace orvessa::kit {

using framework::FolderItem;
using framework::Picture;

// The plug-in operations the program calls, each found once at start by its signature text
// (FillOperationTable) and called only through this table afterwards. A test may put an
// operation of its own in an entry's place to make that operation fail.
struct OperationTable {
  // "Folderitem.OpenAsJPEGMBS as picture": the picture, or null.
  std::function<Picture(const FolderItem&)> OpenAsJPEGMBS;
  // "Folderitem.OpenAsPNGMBS(gamma as single = 0.0, AllowDamaged as boolean = false) as
  // PNGPictureMBS": the object's Pict (its mask is never combined), or null for no object.
  std::function<Picture(const FolderItem&, float gamma, bool allowDamaged)> OpenAsPNGMBS;
  // "Folderitem.OpenAsTiffMBS(HeaderOnly as boolean = false) as TiffPictureMBS": its Pict, or null.
  std::function<Picture(const FolderItem&, bool headerOnly)> OpenAsTiffMBS;
  // "Folderitem.SaveAsJPEGMBS(pic as picture, quality as integer) as boolean".
  std::function<bool(const FolderItem&, const Picture&, int quality)> SaveAsJPEGMBS;
  // "TiffPictureMBS.Constructor": a new, empty TIFF writer object.
  std::function<std::unique_ptr<TiffPictureWriter>()> NewTiffPictureMBS;
  // "Picture.HMirrorPictureMBS as boolean" / "Picture.VMirrorPictureMBS as boolean": in place.
  std::function<bool(Picture&)> HMirrorPictureMBS;
  std::function<bool(Picture&)> VMirrorPictureMBS;
  // "Picture.Rotate180MBS as picture" / "Picture.Rotate270MBS as picture" (a clockwise quarter
  // turn): a new picture, or null.
  std::function<Picture(const Picture&)> Rotate180MBS;
  std::function<Picture(const Picture&)> Rotate270MBS;
  // "Picture.GrayScaleMBS(mode as integer) as picture": a new picture, or null.
  std::function<Picture(const Picture&, int mode)> GrayScaleMBS;
  // "GetQTCrossFadeEffect() As QTEffect": true when the platform's picture services answer.
  std::function<bool()> GetQTCrossFadeEffect;
};

// The table of this run. Empty entries until FillOperationTable() has run.
OperationTable& Operations();

// Looks every entry up by its signature text in the plug-in registry. The results are not
// tested; an operation that cannot be found stays empty and raises when it is called.
void FillOperationTable();

}  // namespace orvessa::kit

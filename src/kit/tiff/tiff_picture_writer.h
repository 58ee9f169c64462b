#pragma once

#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::kit {

// The TIFF writer object: Create() opens the file, Pict() sets the image, WriteRGB() writes it
// with 8-bit RGB samples. The file appears under its name only once WriteRGB() has written it
// whole; a writer dropped before that leaves no file behind and an earlier one of the name intact.
class TiffPictureWriter {
 public:
  virtual ~TiffPictureWriter() = default;
  virtual bool Create(const framework::FolderItem& file) = 0;
  virtual void Pict(const framework::Picture& picture) = 0;
  virtual bool WriteRGB() = 0;
};

}  // namespace orvessa::kit

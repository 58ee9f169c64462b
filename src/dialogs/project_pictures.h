#pragma once

#include <string>

#include "framework/picture.h"

namespace orvessa::dialogs {

// A picture of the program's resources folder, read the first time it is asked for and then
// kept for the rest of the run, whatever becomes of the folder. While it could not be read,
// every request tries again.
class CachedPicture {
 public:
  CachedPicture(std::string fileName, bool whiteIsTransparent);
  // The kept picture, the same object on every call; null while the file cannot be read.
  framework::Picture Get();

 private:
  std::string fileName_;
  bool whiteIsTransparent_;
  framework::Picture picture_;
};

// The folder icon of the "Select..." buttons, its white drawn as transparent.
framework::Picture Ordner();
// The traffic-cone icon of the "About" button, its white drawn as transparent.
framework::Picture TrafficCone();
// The About window's backdrop.
framework::Picture about();

}  // namespace orvessa::dialogs

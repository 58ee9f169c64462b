/*
 * Reads the program's bundled pictures from the application resources folder. Each picture comes
 * through its own function-local static CachedPicture, so a file is read only until a read
 * succeeds, and the same picture is handed out from then on.
 */
#include "dialogs/project_pictures.h"

#include "framework/open_as_picture.h"
#include "framework/resources_folder.h"

namespace orvessa::dialogs {

CachedPicture::CachedPicture(std::string fileName, bool whiteIsTransparent)
    : fileName_(std::move(fileName)), whiteIsTransparent_(whiteIsTransparent) {}

framework::Picture CachedPicture::Get() {
  // A picture already held is returned at once; only a null one leads to another read.
  if (!picture_.IsNull()) return picture_;
  const framework::FolderItem resources = framework::ApplicationResourcesFolder();
  // Without a resources folder nothing is stored, so the next call tries again.
  if (resources.IsNil()) return {};
  picture_ = framework::OpenAsPicture(resources.Child(fileName_));
  // Transparency is set only on a picture that loaded and only when the entry asks for it.
  if (!picture_.IsNull() && whiteIsTransparent_) picture_.SetTransparent(1);
  return picture_;
}

framework::Picture Ordner() {
  static CachedPicture picture("Ordner.PNG", true);
  return picture.Get();
}

framework::Picture TrafficCone() {
  static CachedPicture picture("TrafficCone.PNG", true);
  return picture.Get();
}

framework::Picture about() {
  static CachedPicture picture("about.png", false);
  return picture.Get();
}

}  // namespace orvessa::dialogs

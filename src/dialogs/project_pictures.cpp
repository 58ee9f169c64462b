#include "dialogs/project_pictures.h"

#include "framework/open_as_picture.h"
#include "framework/resources_folder.h"

namespace orvessa::dialogs {

CachedPicture::CachedPicture(std::string fileName, bool whiteIsTransparent)
    : fileName_(std::move(fileName)), whiteIsTransparent_(whiteIsTransparent) {}

framework::Picture CachedPicture::Get() {
  const framework::FolderItem resources = framework::ApplicationResourcesFolder();
  if (resources.IsNil()) return {};
  if (!picture_.IsNull() && resources.Path() == readFrom_) return picture_;
  readFrom_ = resources.Path();
  picture_ = framework::OpenAsPicture(resources.Child(fileName_));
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

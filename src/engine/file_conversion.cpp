#include <filesystem>

#include "engine/conversion_engine.h"
#include "engine/file_names.h"
#include "framework/text/text_functions.h"

namespace orvessa::engine {

using framework::FolderItem;
using framework::Picture;

namespace {

bool SameFile(const FolderItem& a, const FolderItem& b) {
  std::error_code error;
  return a.Path() == b.Path() || std::filesystem::equivalent(a.Path(), b.Path(), error);
}

}  // namespace

std::string ConversionEngine::TargetExtension(const std::string& sourceExtension) const {
  const ConversionSettings settings = host_.CurrentSettings();
  if (settings.ConvertCB) return framework::Lowercase(settings.FormatMenue);
  return KeptExtension(sourceExtension).value_or("");
}

Picture ConversionEngine::ReadAndTransform(const FolderItem& file, const std::string& name,
                                           const std::string& extension) {
  Picture picture = p_PictureLoad(file, extension);
  if (picture.IsNull()) {
    p_UpdateProtokoll("Error loading file: " + name);
    return {};
  }
  Picture converted = p_PictureConvert(std::move(picture));
  if (converted.IsNull()) p_UpdateProtokoll("Error converting image: " + name);
  return converted;
}

void ConversionEngine::p_ConvertFile(const FolderItem& file, const FolderItem& outputFolder) {
  try {
    const std::string name = file.Name();
    if (const auto parts = SplitAtLastDot(name)) {
      CurrentFileName = parts->BaseName;
      const Picture converted = ReadAndTransform(file, name, parts->Extension);
      if (converted.IsNull()) return;
      const std::string target = TargetExtension(parts->Extension);
      p_PictureSave(outputFolder.Child(parts->BaseName + target), converted, target);
    }
    host_.StepProgress(ItemCount);
  } catch (...) {
    host_.ShowMessage("application error in p_ConvertFile");
  }
}

FolderItem ConversionEngine::p_ConvertSingleFile(const FolderItem& file) {
  try {
    const std::string name = file.Name();
    const auto parts = SplitAtLastDot(name);
    if (!parts) return {};
    CurrentFileName = parts->BaseName;
    const Picture converted = ReadAndTransform(file, name, parts->Extension);
    if (converted.IsNull()) return {};
    const std::string target = TargetExtension(parts->Extension);
    const FolderItem folder = SourceFile.Parent();
    FolderItem output = folder.Child(parts->BaseName + target);
    if (SameFile(output, file)) {
      // Never write over the source: the copy gets a name of its own beside it.
      const std::string stem = parts->BaseName.substr(0, parts->BaseName.size() - 1);
      output = folder.Child(stem + "_conv." + target);
    }
    return p_PictureSave(output, converted, target);
  } catch (...) {
    host_.ShowMessage("application error in p_ConvertSingleFile");
    return {};
  }
}

}  // namespace orvessa::engine

#include <sys/stat.h>

#include <filesystem>

#include "engine/conversion_engine.h"
#include "engine/file_names.h"
#include "framework/text/text_functions.h"

namespace orvessa::engine {

using framework::FolderItem;
using framework::Picture;

namespace {

// Whether writing the output would replace the source. The files themselves are compared, not
// their names: a source reached under another spelling, through a hard link or through a
// symbolic link is still the source. A link where the output goes is no source of its own
// (the write replaces the link, never what it names) unless it is the source's own entry.
bool WouldReplaceSource(const FolderItem& output, const FolderItem& source) {
  struct stat there {};
  if (::lstat(output.Path().c_str(), &there) != 0) return false;
  const auto isThere = [&](const struct stat& status) {
    return status.st_dev == there.st_dev && status.st_ino == there.st_ino;
  };
  struct stat file {};
  struct stat entry {};
  return (::stat(source.Path().c_str(), &file) == 0 && isThere(file)) ||
         (::lstat(source.Path().c_str(), &entry) == 0 && isThere(entry));
}

// The output of a file in a folder: the output name, unless that is the source itself (the
// folder of a single conversion, or an output folder that a link makes the source's own), when
// the copy gets a name of its own beside it.
FolderItem OutputFile(const FolderItem& folder, const NameParts& parts, const std::string& target,
                      const FolderItem& source) {
  const FolderItem output = folder.Child(parts.BaseName + target);
  if (!WouldReplaceSource(output, source)) return output;
  const std::string stem = parts.BaseName.substr(0, parts.BaseName.size() - 1);
  return folder.Child(stem + "_conv." + target);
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
      p_PictureSave(OutputFile(outputFolder, *parts, target, file), converted, target);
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
    return p_PictureSave(OutputFile(SourceFile.Parent(), *parts, target, file), converted, target);
  } catch (...) {
    host_.ShowMessage("application error in p_ConvertSingleFile");
    return {};
  }
}

}  // namespace orvessa::engine

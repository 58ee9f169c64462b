#include <algorithm>
#include <filesystem>

#include "engine/conversion_engine.h"

namespace orvessa::engine {

using framework::FolderItem;
namespace fs = std::filesystem;

namespace {

fs::path Canonical(const FolderItem& folder) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(folder.Path(), error);
  return error ? fs::absolute(folder.Path(), error) : canonical;
}

// The canonical path of a folder that the count or the walk found inside the folder it is in.
// Only a link needs the file system to resolve it, so a deep tree costs no more per level.
fs::path CanonicalEntry(const std::vector<fs::path>& ancestors, const FolderItem& folder) {
  if (ancestors.empty() || folder.IsSymbolicLink()) return Canonical(folder);
  return ancestors.back() / folder.Name();
}

}  // namespace

// Marks a folder as one that the count or the walk is inside, for as long as it is.
class ConversionEngine::EnteredFolder {
 public:
  EnteredFolder(TreeGuard& guard, const FolderItem& folder) : guard_(guard) {
    guard_.Ancestors.push_back(CanonicalEntry(guard_.Ancestors, folder));
  }
  ~EnteredFolder() { guard_.Ancestors.pop_back(); }
  EnteredFolder(const EnteredFolder&) = delete;
  EnteredFolder& operator=(const EnteredFolder&) = delete;

 private:
  TreeGuard& guard_;
};

bool ConversionEngine::IsGuarded(const FolderItem& folder) const {
  const fs::path canonical = CanonicalEntry(guard_.Ancestors, folder);
  return canonical == guard_.OutputFolder ||
         std::find(guard_.Ancestors.begin(), guard_.Ancestors.end(), canonical) !=
             guard_.Ancestors.end();
}

void ConversionEngine::p_CountItems(const FolderItem& folder) {
  try {
    if (guard_.Ancestors.empty()) {
      guard_.OutputFolder = TargetFolder.IsNil()
                                ? fs::path()
                                : Canonical(TargetFolder.Child(folder.Name() + "_conv"));
    }
    const EnteredFolder entered(guard_, folder);
    const int count = folder.Count();
    for (int i = 1; i <= count; ++i) {
      const FolderItem entry = folder.Item(i);
      if (!entry.IsNil() && entry.Visible()) {
        if (!entry.Directory()) {
          ++ItemCount;
        } else if (!IsGuarded(entry)) {
          p_CountItems(entry);
        }
      }
      host_.YieldToEventLoop();
    }
  } catch (...) {
    host_.ReportError("Exception p_CountItems");
  }
}

void ConversionEngine::p_Convert(const FolderItem& source, const FolderItem& target,
                                 bool topLevel) {
  try {
    const FolderItem outputFolder = target.Child(source.Name() + (topLevel ? "_conv" : ""));
    outputFolder.CreateAsFolder();
    if (!outputFolder.Directory()) {
      p_UpdateProtokoll("Error creating folder: " + outputFolder.AbsolutePath());
      return;
    }
    if (guard_.Ancestors.empty()) guard_.OutputFolder = Canonical(outputFolder);
    const EnteredFolder entered(guard_, source);
    const int count = source.Count();
    for (int i = 1; i <= count; ++i) {
      if (host_.EscapeHeld()) break;
      const FolderItem entry = source.Item(i);
      if (!entry.IsNil() && entry.Visible()) {
        if (!entry.Directory()) {
          p_ConvertFile(entry, outputFolder);
        } else if (!IsGuarded(entry)) {
          p_Convert(entry, outputFolder, false);
        }
      }
      host_.YieldToEventLoop();
    }
    // Files the walk could not reach would otherwise vanish from the run without a word.
    if (source.ListingFailed()) p_UpdateProtokoll("Error reading folder: " + source.AbsolutePath());
  } catch (...) {
    host_.ReportError("Exception p_RenameItems");
  }
}

}  // namespace orvessa::engine

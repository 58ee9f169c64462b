#include <filesystem>
#include <set>
#include <string>

#include "engine/conversion_engine.h"

namespace orvessa::engine {

using framework::FolderItem;

// Marks a folder as one that the count or the walk has entered, for the rest of the run.
class ConversionEngine::EnteredFolder {
 public:
  EnteredFolder(TreeGuard& guard, const FolderItem& folder) : guard_(guard) {
    guard_.Remember(folder);
    ++guard_.Depth;
  }
  ~EnteredFolder() { --guard_.Depth; }
  EnteredFolder(const EnteredFolder&) = delete;
  EnteredFolder& operator=(const EnteredFolder&) = delete;

 private:
  TreeGuard& guard_;
};

void ConversionEngine::TreeGuard::Remember(const FolderItem& folder) {
  if (const auto identity = folder.Identity()) Visited.insert(*identity);
}

bool ConversionEngine::TreeGuard::Entered(const FolderItem& folder) const {
  const auto identity = folder.Identity();
  return identity && Visited.contains(*identity);
}

void ConversionEngine::p_CountItems(const FolderItem& folder) {
  try {
    if (guard_.Depth == 0) {
      guard_.Visited.clear();
      guard_.CountedSubfolders.clear();
      if (!TargetFolder.IsNil()) guard_.Remember(TargetFolder.Child(folder.Name() + "_conv"));
    }
    const EnteredFolder entered(guard_, folder);
    const int count = folder.Count();
    for (int i = 1; i <= count; ++i) {
      const FolderItem entry = folder.Item(i);
      if (!entry.IsNil() && entry.Visible()) {
        if (!entry.Directory()) {
          ++ItemCount;
        } else if (!guard_.Entered(entry)) {
          guard_.CountedSubfolders[folder.Path()].insert(entry.Name());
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
    if (guard_.Depth == 0) {
      guard_.Visited.clear();
      guard_.Remember(outputFolder);
    }
    const EnteredFolder entered(guard_, source);
    // The subfolders the count found here; each one the walk meets again is struck off.
    std::set<std::string> notMet = std::move(guard_.CountedSubfolders[source.Path()]);
    guard_.CountedSubfolders.erase(source.Path());
    bool stopped = false;
    const int count = source.Count();
    for (int i = 1; i <= count; ++i) {
      if ((stopped = host_.EscapeHeld())) break;
      const FolderItem entry = source.Item(i);
      if (!entry.IsNil() && entry.Visible()) {
        notMet.erase(entry.Name());
        if (!entry.Directory()) {
          p_ConvertFile(entry, outputFolder);
        } else if (!guard_.Entered(entry)) {
          p_Convert(entry, outputFolder, false);
        }
      }
      host_.YieldToEventLoop();
    }
    // Files the walk could not reach would otherwise vanish from the run without a word: those
    // of this folder, or those of a subfolder counted but gone before the walk came to it.
    if (source.ListingFailed()) {
      p_UpdateProtokoll("Error reading folder: " + source.AbsolutePath());
    } else if (!stopped) {
      for (const std::string& name : notMet) {
        p_UpdateProtokoll("Error reading folder: " + source.Child(name).AbsolutePath());
      }
    }
  } catch (...) {
    host_.ReportError("Exception p_RenameItems");
  }
}

}  // namespace orvessa::engine

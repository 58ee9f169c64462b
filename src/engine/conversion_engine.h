#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/engine_host.h"
#include "framework/folder_item.h"
#include "framework/picture.h"

namespace orvessa::engine {

// The conversion of one picture file or of a whole folder tree, with the run state that the
// main window shows: the log, the name of the file in work and the number of files counted.
// Settings, progress, the yield, Escape and every message reach the window through the host.
class ConversionEngine {
 public:
  explicit ConversionEngine(EngineHost& host) : host_(host) {}

  // The conversion log: one line per noted problem, each ending in "\n".
  std::string Protokoll;
  // The base name, with its trailing ".", of the file in work; it ends the log lines of the
  // transform and the write.
  std::string CurrentFileName;
  // The visible files of the source tree, counted by p_CountItems.
  int ItemCount = 0;
  // The file of a single conversion; its folder receives the output.
  framework::FolderItem SourceFile;
  // The target folder of a batch. When it is set before the count, the count leaves out the
  // run's output folder should it lie inside the source tree (the walk does so in any case).
  framework::FolderItem TargetFolder;

  void p_UpdateProtokoll(const std::string& message);

  // A whole batch run short of its closing message, as the batch run button starts it: the log
  // and the file name emptied, the bar reset, the tree counted, the bar set to the count, and
  // the tree walked. The folders are copies: a chooser used during the run's yields changes the
  // window's choice, not this run's.
  void RunBatch(framework::FolderItem source, framework::FolderItem target);

  // Adds the visible files of the tree below the folder to ItemCount.
  void p_CountItems(const framework::FolderItem& folder);
  // Mirrors the tree below the source inside the target (the top folder named with "_conv"
  // appended) and converts every visible file into it. Holding Escape stops the walk. A folder
  // that cannot be read is logged, and the walk goes on with the rest.
  void p_Convert(const framework::FolderItem& source, const framework::FolderItem& target,
                 bool topLevel);
  void p_ConvertFile(const framework::FolderItem& file, const framework::FolderItem& outputFolder);
  // Converts the file into the folder of SourceFile: the file written, or null.
  framework::FolderItem p_ConvertSingleFile(const framework::FolderItem& file);

  framework::Picture p_PictureLoad(const framework::FolderItem& file, const std::string& extension);
  framework::FolderItem p_PictureSave(const framework::FolderItem& file,
                                      const framework::Picture& picture,
                                      const std::string& targetExtension);
  // Takes the picture by value: a caller that moves it in lets the in-place steps work on
  // its pixels without a copy.
  framework::Picture p_PictureConvert(framework::Picture pic);

 private:
  // The real folders (device and inode) that the count or the walk has entered in this run,
  // and the run's output folder: none is entered twice, so no link leads the run in circles or
  // down one folder by many paths, no run descends into its own output, and the count and the
  // walk leave out the same folders. The count notes the subfolders it entered, by the folder
  // they are in, so that the walk can name any that is gone when it comes there.
  struct TreeGuard {
    std::set<framework::FileIdentity> Visited;
    std::map<std::filesystem::path, std::set<std::string>> CountedSubfolders;
    int Depth = 0;

    void Remember(const framework::FolderItem& folder);
    bool Entered(const framework::FolderItem& folder) const;
  };
  class EnteredFolder;

  // Reads and transforms a file, logging a failure of either step: the picture, or null.
  framework::Picture ReadAndTransform(const framework::FolderItem& file, const std::string& name,
                                      const std::string& extension);
  std::string TargetExtension(const std::string& sourceExtension) const;

  EngineHost& host_;
  TreeGuard guard_;
};

}  // namespace orvessa::engine

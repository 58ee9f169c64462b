#pragma once

#include <sys/types.h>

#include <compare>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvessa::framework {

// A file or folder itself, whichever name or link leads to it.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// A reference to a file or folder that may or may not exist. Names are the file system's own
// bytes: nothing is decoded, so any name (spaces, Unicode, bytes that are no UTF-8) survives.
// A default-constructed FolderItem is nil; asking a nil item anything raises NilObjectException.
class FolderItem {
 public:
  FolderItem() = default;
  explicit FolderItem(std::filesystem::path path);

  bool IsNil() const { return path_.empty(); }
  explicit operator bool() const { return !IsNil(); }

  std::string Name() const;
  std::string AbsolutePath() const;
  const std::filesystem::path& Path() const;

  // The folder that holds this item; nil for the file system's root.
  FolderItem Parent() const;
  // The entry of the given name inside this folder, whether it exists or not.
  FolderItem Child(const std::string& name) const;

  bool Exists() const;
  // True for a folder, and for a link that leads to one.
  bool Directory() const;
  bool Visible() const;
  bool IsWriteable() const;
  // What the item is, links followed; nothing when it does not exist or cannot be looked at.
  std::optional<FileIdentity> Identity() const;

  // Creates this item as a folder. Succeeds when a folder of that name exists already.
  bool CreateAsFolder() const;

  // The number of entries of this folder, read from one listing that Item() then indexes:
  // entries that appear or vanish later do not shift the indexes of the others.
  int Count() const;
  // Entry i (1 to Count()) of that listing, or nil when it is out of range, has vanished or
  // cannot be looked at.
  FolderItem Item(int index) const;
  // True when the folder could not be read: its listing failed (no right to read it, gone, no
  // folder), an entry could not be looked at for another reason than having vanished, or the
  // folder itself has vanished since it was listed. Entries lost that way come out as nil.
  bool ListingFailed() const;

  friend bool operator==(const FolderItem& a, const FolderItem& b) { return a.path_ == b.path_; }

 private:
  void RequireNotNil() const;

  struct Listing {
    std::vector<std::filesystem::path> Names;
    bool Failed = false;
  };

  std::filesystem::path path_;
  mutable std::shared_ptr<Listing> listing_;
};

}  // namespace orvessa::framework

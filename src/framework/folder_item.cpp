/*
 * Each query first checks that the item is not nil, through RequireNotNil or Name, and throws
 * otherwise. File system failures come back as false, nil, nothing or the path as given, never as
 * exceptions. Count takes one name-sorted listing and stores it in a shared Listing; copies of the
 * item share it. Item indexes that listing and can mark it failed.
 */
#include "framework/folder_item.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "framework/exceptions.h"

namespace orvessa::framework {

namespace fs = std::filesystem;

// A root such as "/" has no relative path and is kept as it is.
FolderItem::FolderItem(fs::path path) : path_(std::move(path)) {
  // "a/b/" names b, not an empty entry inside b.
  if (!path_.empty() && !path_.has_filename() && path_.has_relative_path()) {
    path_ = path_.parent_path();
  }
}

void FolderItem::RequireNotNil() const {
  if (IsNil()) throw NilObjectException("FolderItem is nil");
}

std::string FolderItem::Name() const {
  RequireNotNil();
  return path_.filename().native();
}

std::string FolderItem::AbsolutePath() const {
  RequireNotNil();
  std::error_code ec;
  fs::path absolute = fs::absolute(path_, ec);
  // When the absolute form cannot be had, the path comes back as it was given.
  return (ec ? path_ : absolute).native();
}

const fs::path& FolderItem::Path() const {
  RequireNotNil();
  return path_;
}

FolderItem FolderItem::Parent() const {
  RequireNotNil();
  std::error_code ec;
  fs::path absolute = fs::absolute(path_, ec);
  if (ec) absolute = path_;
  // Only a root lacks a relative path: "/" gives nil, and "/a" gives "/".
  if (!absolute.has_relative_path()) return {};
  return FolderItem(absolute.parent_path());
}

FolderItem FolderItem::Child(const std::string& name) const {
  RequireNotNil();
  return FolderItem(path_ / name);
}

bool FolderItem::Exists() const {
  RequireNotNil();
  std::error_code ec;
  return fs::exists(path_, ec);
}

bool FolderItem::Directory() const {
  RequireNotNil();
  std::error_code ec;
  return fs::is_directory(path_, ec);
}

bool FolderItem::Visible() const {
  return !Name().starts_with('.');
}

bool FolderItem::IsWriteable() const {
  RequireNotNil();
  return ::access(path_.c_str(), W_OK) == 0;
}

std::optional<FileIdentity> FolderItem::Identity() const {
  RequireNotNil();
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

bool FolderItem::CreateAsFolder() const {
  RequireNotNil();
  std::error_code ec;
  fs::create_directory(path_, ec);
  // create_directory reports no error for a name that exists already, so the is_directory check is
  // what makes an existing ordinary file count as failure.
  return !ec && fs::is_directory(path_, ec);
}

int FolderItem::Count() const {
  RequireNotNil();
  auto listing = std::make_shared<Listing>();
  std::error_code ec;
  // The loop stops at the first error; the names read before it are kept, and the listing is
  // marked failed.
  for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    listing->Names.push_back(it->path().filename());
  }
  listing->Failed = static_cast<bool>(ec);
  // A listing sorted by name keeps runs repeatable whatever order the file system keeps.
  std::sort(listing->Names.begin(), listing->Names.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  listing_ = std::move(listing);
  return static_cast<int>(listing_->Names.size());
}

FolderItem FolderItem::Item(int index) const {
  RequireNotNil();
  // Item called before Count lists the folder first.
  if (!listing_) Count();
  // Indexes are 1-based: index 1 is Names[0].
  if (index < 1 || index > static_cast<int>(listing_->Names.size())) return {};
  FolderItem entry(path_ / listing_->Names[index - 1]);
  std::error_code ec;
  // symlink_status does not follow links, so a link to nothing still counts as an existing entry.
  const fs::file_status status = fs::symlink_status(entry.path_, ec);
  if (fs::exists(status)) return entry;
  // One entry may vanish while the rest of its folder stays readable; anything else is lost.
  if (status.type() != fs::file_type::not_found || !Directory()) listing_->Failed = true;
  return {};
}

bool FolderItem::ListingFailed() const {
  RequireNotNil();
  return listing_ && listing_->Failed;
}

}  // namespace orvessa::framework

#include "framework/folder_item.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "framework/exceptions.h"

namespace orvessa::framework {

namespace fs = std::filesystem;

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

bool FolderItem::IsSymbolicLink() const {
  RequireNotNil();
  std::error_code ec;
  return fs::is_symlink(path_, ec);
}

bool FolderItem::CreateAsFolder() const {
  RequireNotNil();
  std::error_code ec;
  fs::create_directory(path_, ec);
  return !ec && fs::is_directory(path_, ec);
}

int FolderItem::Count() const {
  RequireNotNil();
  auto listing = std::make_shared<std::vector<fs::path>>();
  std::error_code ec;
  for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    listing->push_back(it->path().filename());
  }
  // A listing sorted by name keeps runs repeatable whatever order the file system keeps.
  std::sort(listing->begin(), listing->end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  listing_ = std::move(listing);
  return static_cast<int>(listing_->size());
}

FolderItem FolderItem::Item(int index) const {
  RequireNotNil();
  if (!listing_) Count();
  if (index < 1 || index > static_cast<int>(listing_->size())) return {};
  FolderItem entry(path_ / (*listing_)[index - 1]);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(entry.path_, ec))) return {};
  return entry;
}

}  // namespace orvessa::framework

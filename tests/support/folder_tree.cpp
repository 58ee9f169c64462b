/*
 * Both functions walk the whole tree below root and key each entry by its path relative to root.
 * FileContents keeps regular files with their bytes. TreeEntries lists every entry, sorted.
 */
#include "support/folder_tree.h"

#include <algorithm>

#include "support/temp_folder.h"

namespace orvessa::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> FileContents(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::error_code unreadable;
    // With the error_code overload, an entry whose status cannot be read counts as not a regular
    // file and is skipped, instead of throwing.
    if (entry.is_regular_file(unreadable)) {
      contents[entry.path().lexically_relative(root).native()] = ReadFileBytes(entry.path());
    }
  }
  return contents;
}

std::vector<std::string> TreeEntries(const fs::path& root) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Named as listed: a symbolic link is not followed, and stays an entry of its own.
    const std::string relative = entry.path().lexically_relative(root).native();
    entries.push_back(!entry.is_symlink() && entry.is_directory() ? relative + "/" : relative);
  }
  // Sorting makes the comparisons in tests independent of the order the directory iterator
  // returns.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace orvessa::test

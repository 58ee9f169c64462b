#include "support/folder_tree.h"

#include <algorithm>

#include "support/temp_folder.h"

namespace orvessa::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> FileContents(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      contents[fs::relative(entry.path(), root).native()] = ReadFileBytes(entry.path());
    }
  }
  return contents;
}

std::vector<std::string> TreeEntries(const fs::path& root) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).native();
    entries.push_back(entry.is_directory() && !entry.is_symlink() ? relative + "/" : relative);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace orvessa::test

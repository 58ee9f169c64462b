/*
 * Manages a per-test folder: it is made with mkdtemp when constructed and removed in the
 * destructor. WriteFile and ReadFileBytes move bytes in and out of files without a stream being
 * left open.
 */
#include "support/temp_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace orvessa::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvessa-test-XXXXXX").native();
  // mkdtemp replaces the X's in place and creates the folder for its owner only, so `pattern`
  // becomes the path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Tests make folders read-only on purpose; give the owner its rights back before removing.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Symbolic links are skipped because chmod follows them and would change their target.
    if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
  }
  ::chmod(path_.c_str(), 0700);
  // Without the chmod calls above, remove_all could neither list nor delete entries in folders
  // left read-only.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::WriteFile(const std::string& relative,
                                            const std::string& bytes) const {
  std::filesystem::path file = path_ / relative;
  // This throws if a folder cannot be created.
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that cannot be opened gives an empty string.
  return bytes.str();
}

}  // namespace orvessa::test

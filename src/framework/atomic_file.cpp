#include "framework/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace orvessa::framework {

namespace {

// Hidden (leading ".") so that a folder walk never takes it for a picture, and short, so that
// it fits beside a target whose own name already has the longest length a name may have.
std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder) {
  static std::atomic<unsigned> counter{0};
  return folder / (".orvessa-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter.fetch_add(1)) + ".part");
}

// 0666 lets the user's umask decide the output's permissions, as for any new file.
constexpr mode_t kNewFileMode = 0666;

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  folder_ = target_.parent_path();
  if (folder_.empty()) folder_ = ".";
  // A file without a name until Commit() gives it one: a process killed while writing leaves
  // nothing at all behind, not even a hidden temporary.
  int fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // File systems without unnamed files: a hidden named temporary instead.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
      temporary_ = TemporaryNameIn(folder_);
      fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd >= 0) stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    if (fd >= 0) ::close(fd);
    Discard();
  }
}

AtomicFile::~AtomicFile() {
  Discard();
}

void AtomicFile::Discard() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool AtomicFile::GiveTemporaryAName() {
  if (!temporary_.empty()) return true;
  // rename() cannot replace a file with an unnamed one, so it gets a hidden name first; only
  // the moment between the link and the rename could leave that name behind.
  const std::string self = "/proc/self/fd/" + std::to_string(::fileno(stream_));
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::filesystem::path name = TemporaryNameIn(folder_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool AtomicFile::Commit() {
  if (!stream_) return false;
  bool written = std::fflush(stream_) == 0 && !std::ferror(stream_) && GiveTemporaryAName();
  written = (std::fclose(stream_) == 0) && written;
  stream_ = nullptr;
  if (written && ::rename(temporary_.c_str(), target_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  Discard();
  return false;
}

}  // namespace orvessa::framework

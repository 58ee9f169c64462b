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

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  for (int attempt = 0; attempt < 8 && !stream_; ++attempt) {
    temporary_ = TemporaryNameIn(folder);
    // 0666 lets the user's umask decide the output's permissions, as for any new file.
    int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
      ::close(fd);
      ::unlink(temporary_.c_str());
      break;
    }
  }
  if (!stream_) temporary_.clear();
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

bool AtomicFile::Commit() {
  if (!stream_) return false;
  bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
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

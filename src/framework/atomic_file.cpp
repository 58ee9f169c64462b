#include "framework/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "framework/removal_on_signal.h"
#include "framework/stale_temporaries.h"
#include "framework/temporary_names.h"

namespace orvessa::framework {

namespace {

// 0666 lets the user's umask decide the output's permissions, as for any new file.
constexpr mode_t kNewFileMode = 0666;
// Whether the target may be replaced, and the permissions its replacement keeps: those of the
// file it replaces (the set-id bits stay behind: new contents get no privileges of the old),
// none for a new file, which gets the umask's as any new file does.
struct Replacement {
  bool allowed = false;
  std::optional<mode_t> keptMode;
};

Replacement ReplacementOf(const std::filesystem::path& target) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0)
    return {.allowed = errno == ENOENT, .keptMode = std::nullopt};
  // A link goes as the rename replaces it, whatever it names; anything else but a file (a
  // folder in the way) fails at the rename, as it always has.
  if (!S_ISREG(status.st_mode)) return {.allowed = true, .keptMode = std::nullopt};
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return {};
  return {.allowed = true, .keptMode = status.st_mode & 0777};
}

// Whether the name still leads to the open file.
bool StillNamed(int fd, const std::filesystem::path& name) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  folder_ = target_.parent_path();
  if (folder_.empty()) folder_ = ".";
  const Replacement replacement = ReplacementOf(target_);
  if (!replacement.allowed) return;
  RemoveStaleTemporariesIn(folder_);
  const int fd = OpenTemporary(replacement.keptMode.value_or(kNewFileMode));
  if (fd < 0) return;
  // The lock lives as long as this descriptor, past the stream's close, until the temporary is
  // moved over the target or removed.
  lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  // The umask narrowed the kept permissions too.
  if (!replacement.keptMode || ::fchmod(fd, *replacement.keptMode) == 0) {
    stream_ = ::fdopen(fd, "wb");
  }
  if (!stream_) {
    ::close(fd);
    Discard();
  }
}

int AtomicFile::OpenTemporary(mode_t mode) {
  // A file without a name until Commit() gives it one: a process killed while writing leaves
  // nothing at all behind, not even a hidden temporary.
  int fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd >= 0) {
    // Locked before it can have a name: a sweep of stale temporaries passes it by.
    HoldTemporaryLock(fd);
    return fd;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  // File systems without unnamed files: a hidden named temporary instead, removed if a signal
  // ends the process and otherwise by the next write into this folder.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const SignalsHeld held;
    if (held.ProcessEnding()) return -1;
    const std::filesystem::path name = NewTemporaryNameIn(folder_);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno != EEXIST) return -1;
      continue;
    }
    if (HoldTemporaryLock(fd) && StillNamed(fd, name)) {
      temporary_ = name;
      removalTicket_ = RemoveOnSignal(temporary_);
      return fd;
    }
    // Another instance's sweep took the file for abandoned in the instant before the lock.
    ::close(fd);
  }
  return -1;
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
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    DropRemovalOnSignal(removalTicket_);
    removalTicket_ = -1;
    temporary_.clear();
  }
  ReleaseLock();
}

void AtomicFile::ReleaseLock() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

bool AtomicFile::GiveTemporaryAName() {
  if (!temporary_.empty()) return true;
  // rename() cannot replace a file with an unnamed one, so it gets a hidden name first, which a
  // signal removes as it removes any named temporary.
  const std::string self = "/proc/self/fd/" + std::to_string(::fileno(stream_));
  for (int attempt = 0; attempt < 8; ++attempt) {
    const SignalsHeld held;
    if (held.ProcessEnding()) return false;
    const std::filesystem::path name = NewTemporaryNameIn(folder_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      removalTicket_ = RemoveOnSignal(temporary_);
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
  if (written) {
    const SignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
      DropRemovalOnSignal(removalTicket_);
      removalTicket_ = -1;
      temporary_.clear();
      ReleaseLock();
      return true;
    }
  }
  Discard();
  return false;
}

}  // namespace orvessa::framework

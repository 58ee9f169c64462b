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
// The kernel's own bound on links followed in one path.
constexpr int kMostLinksFollowed = 40;

// The file a write to `path` lands in: symbolic links followed, as open() follows them, to the
// file they name, whether it exists yet or not. Nothing for a loop of links.
std::optional<std::filesystem::path> FileNamedBy(std::filesystem::path path) {
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path named = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    path = named.is_absolute() ? named : path.parent_path() / named;
  }
  return std::nullopt;
}

// Whether the target may be replaced, and the permissions its replacement keeps: those of the
// file it replaces (the set-id bits stay behind: new contents get no privileges of the old),
// none for a new file, which gets the umask's as any new file does.
struct Replacement {
  bool allowed = false;
  std::optional<mode_t> keptMode;
};

Replacement ReplacementOf(const std::filesystem::path& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0)
    return {.allowed = errno == ENOENT, .keptMode = std::nullopt};
  // Anything but a file (a folder in the way) fails at the rename, as it always has.
  if (!S_ISREG(status.st_mode)) return {.allowed = true, .keptMode = std::nullopt};
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return {};
  return {.allowed = true, .keptMode = status.st_mode & 0777};
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) {
  const std::optional<std::filesystem::path> named = FileNamedBy(std::move(target));
  if (!named) return;
  target_ = *named;
  folder_ = target_.parent_path();
  if (folder_.empty()) folder_ = ".";
  const Replacement replacement = ReplacementOf(target_);
  if (!replacement.allowed) return;
  RemoveStaleTemporariesIn(folder_);
  const int fd = OpenTemporary(replacement.keptMode.value_or(kNewFileMode));
  if (fd < 0) return;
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
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // File systems without unnamed files: a hidden named temporary instead, removed if a signal
  // ends the process and otherwise by the next write into this folder.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const SignalsHeld held;
    if (held.ProcessEnding()) return -1;
    const std::filesystem::path name = NewTemporaryNameIn(folder_);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      temporary_ = name;
      removalTicket_ = RemoveOnSignal(temporary_);
      return fd;
    }
    if (errno != EEXIST) return -1;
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
      return true;
    }
  }
  Discard();
  return false;
}

}  // namespace orvessa::framework

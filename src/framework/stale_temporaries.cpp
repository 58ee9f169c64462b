#include "framework/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <string>

#include "framework/temporary_names.h"

namespace orvessa::framework {

namespace {

bool ProcessIsGone(pid_t pid) {
  // EPERM: the process exists but belongs to someone else, so its temporary may be in use.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool FirstVisit(const std::filesystem::path& folder) {
  static std::mutex mutex;
  static std::set<std::string> visited;
  const std::lock_guard lock(mutex);
  return visited.insert(folder.native()).second;
}

}  // namespace

void RemoveStaleTemporariesIn(const std::filesystem::path& folder) {
  if (!FirstVisit(folder)) return;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == self || !ProcessIsGone(owner)) continue;
    struct stat status {};
    if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

}  // namespace orvessa::framework

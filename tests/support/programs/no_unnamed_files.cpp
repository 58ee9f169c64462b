// Preloaded into a test's child process: every open() of an unnamed file fails as it does on a
// file system that has none (FAT, exFAT, CIFS, many FUSE mounts), so writers take their fallback.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Open = int (*)(const char*, int, ...);

int OpenUnlessUnnamed(const char* function, const char* path, int flags, va_list arguments) {
  const bool takesMode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
  const mode_t mode = takesMode ? va_arg(arguments, mode_t) : 0;
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, function))(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = OpenUnlessUnnamed("open", path, flags, arguments);
  va_end(arguments);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = OpenUnlessUnnamed("open64", path, flags, arguments);
  va_end(arguments);
  return fd;
}

}  // extern "C"

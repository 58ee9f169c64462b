/*
 * Puts the fuzzer's bytes into an anonymous memfd and names it by its /proc/self/fd path; the
 * destructor closes the descriptor.
 */
#include "memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace orvessa::fuzz {

MemoryFile::MemoryFile(std::span<const uint8_t> bytes)
    : fd_(::memfd_create("orvessa-fuzz", MFD_CLOEXEC)) {
  if (fd_ < 0) return;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    // A failed or empty write leaves the item nil.
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
  item_ = framework::FolderItem("/proc/self/fd/" + std::to_string(fd_));
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace orvessa::fuzz

#include "framework/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <utility>

namespace orvessa::framework {

namespace {

// A buffer up to this size stays with the thread for its next file; a larger one goes back to
// the system once its file is decoded, so that one huge source does not hold its memory for the
// rest of a batch.
constexpr size_t kLargestKeptBuffer = size_t{64} << 20;

struct KeptBuffer {
  std::unique_ptr<uint8_t[]> buffer;
  size_t capacity = 0;
};

thread_local KeptBuffer kept;

}  // namespace

SourceBytes::SourceBytes(SourceBytes&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)),
      readable_(std::exchange(other.readable_, false)) {}

SourceBytes& SourceBytes::operator=(SourceBytes&& other) noexcept {
  if (this != &other) {
    SourceBytes old(std::move(*this));
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
    readable_ = std::exchange(other.readable_, false);
  }
  return *this;
}

SourceBytes::~SourceBytes() {
  if (buffer_ && capacity_ <= kLargestKeptBuffer && capacity_ > kept.capacity) {
    kept.buffer = std::move(buffer_);
    kept.capacity = capacity_;
  }
}

SourceFile::~SourceFile() {
  if (fd_ >= 0) ::close(fd_);
}

size_t SourceFile::Read(std::span<uint8_t> out) {
  size_t filled = 0;
  while (fd_ >= 0 && filled < out.size()) {
    const ssize_t got = ::read(fd_, out.data() + filled, out.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed_ = true;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  return filled;
}

bool SourceFile::ChangedSinceOpened() const {
  struct stat status {};
  return ::fstat(fd_, &status) != 0 || static_cast<uint64_t>(status.st_size) != size_ ||
         status.st_ctim.tv_sec != changed_.tv_sec || status.st_ctim.tv_nsec != changed_.tv_nsec;
}

SourceFile OpenSourceFile(const std::filesystem::path& path) {
  SourceFile file;
  // Non-blocking, so that opening a pipe returns at once and the type check can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return file;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return file;
  }
  file.fd_ = fd;
  file.size_ = static_cast<uint64_t>(status.st_size);
  file.changed_ = status.st_ctim;
  return file;
}

SourceBytes ReadWhole(SourceFile& file) {
  SourceBytes source;
  if (!file || file.Size() > SIZE_MAX) return source;
  const auto size = static_cast<size_t>(file.Size());
  // The kept buffer is lent out; a file read while another is still held gets its own.
  if (kept.capacity >= size && kept.buffer) {
    source.buffer_ = std::move(kept.buffer);
    source.capacity_ = std::exchange(kept.capacity, 0);
  } else {
    try {
      source.buffer_ = std::make_unique_for_overwrite<uint8_t[]>(size);
    } catch (const std::bad_alloc&) {
      return source;
    }
    source.capacity_ = size;
  }
  source.size_ = file.Read({source.buffer_.get(), size});
  // A file cut short or rewritten while it was read holds parts of two versions: neither is
  // whole, and a format without checksums would decode the mixture as a picture.
  source.readable_ = !file.Failed() && source.size_ == size && !file.ChangedSinceOpened();
  return source;
}

SourceBytes ReadSourceFile(const std::filesystem::path& path) {
  SourceFile file = OpenSourceFile(path);
  return ReadWhole(file);
}

}  // namespace orvessa::framework

#include "framework/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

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

SourceBytes ReadSourceFile(const std::filesystem::path& path) {
  SourceBytes source;
  // Non-blocking, so that opening a pipe returns at once and the type check can refuse it.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return source;
  }
  const auto size = static_cast<size_t>(status.st_size);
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
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(file.Get(), source.buffer_.get() + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return source;
    if (got == 0) break;  // the file shrank while it was read
    filled += static_cast<size_t>(got);
  }
  source.size_ = filled;
  source.readable_ = true;
  return source;
}

}  // namespace orvessa::framework

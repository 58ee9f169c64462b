#include "kit/jpeg/jpeg_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "framework/jpeg/jpeg_decoder.h"
#include "framework/orientation.h"
#include "kit/jpeg/exif_orientation.h"

namespace orvessa::kit {

namespace {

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

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // the file shrank while we read it
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

framework::Picture ReadJpegFile(const framework::FolderItem& file) {
  const auto bytes = ReadWholeFile(file.Path());
  if (!bytes) return {};
  const framework::Picture stored = framework::DecodeJpeg(*bytes);
  if (stored.IsNull()) return {};
  return framework::ApplyOrientation(stored, ExifOrientation(*bytes));
}

}  // namespace orvessa::kit

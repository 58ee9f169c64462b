#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>

namespace orvessa::framework {

class SourceFile;

// The bytes of one source file, read whole by ReadSourceFile. Every reader gets at a file through
// OpenSourceFile and decodes its bytes, most of them read whole this way, the JPEG reader a buffer
// at a time as it decodes; no reader opens a file by name.
class SourceBytes {
 public:
  SourceBytes() = default;
  SourceBytes(SourceBytes&& other) noexcept;
  SourceBytes& operator=(SourceBytes&& other) noexcept;
  SourceBytes(const SourceBytes&) = delete;
  SourceBytes& operator=(const SourceBytes&) = delete;
  ~SourceBytes();

  // False when the file could not be read.
  explicit operator bool() const { return readable_; }
  std::span<const uint8_t> Bytes() const { return {buffer_.get(), size_}; }

 private:
  friend SourceBytes ReadWhole(SourceFile& file);

  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
  size_t size_ = 0;
  bool readable_ = false;
};

// A source file opened for reading: an ordinary file, never a pipe, a device or a folder.
class SourceFile {
 public:
  SourceFile() = default;
  SourceFile(SourceFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        size_(other.size_),
        changed_(other.changed_),
        failed_(other.failed_) {}
  SourceFile& operator=(SourceFile&&) = delete;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();

  // False when the file could not be opened or is no ordinary file.
  explicit operator bool() const { return fd_ >= 0; }
  // The size the file had when it was opened.
  uint64_t Size() const { return size_; }
  // The next bytes, as many as fit into `out` or are left; 0 at the end and after an error.
  size_t Read(std::span<uint8_t> out);
  // True once a read has failed (rather than found the end).
  bool Failed() const { return failed_; }
  // True when the file's size or its status change time is no longer what it was when opened.
  bool ChangedSinceOpened() const;

 private:
  friend SourceFile OpenSourceFile(const std::filesystem::path& path);

  int fd_ = -1;
  uint64_t size_ = 0;
  timespec changed_{};
  bool failed_ = false;
};

// Opens the file without blocking and checks on the opened descriptor that it is an ordinary
// file: a pipe or a device could block the reader or never end.
SourceFile OpenSourceFile(const std::filesystem::path& path);

// The rest of the file, read whole. Nothing when it changed while it was read. The buffer is kept
// for the next file of this thread, so that a batch does not fault in fresh memory for every file.
SourceBytes ReadWhole(SourceFile& file);

// OpenSourceFile, then ReadWhole. Nothing for a file that cannot be opened or read, for a
// folder, and for a pipe or a device.
SourceBytes ReadSourceFile(const std::filesystem::path& path);

}  // namespace orvessa::framework

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace orvessa::framework {

// The bytes of one source file, read whole by ReadSourceFile. Every reader gets at a file this
// way and decodes the bytes; no reader opens a file by name.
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
  friend SourceBytes ReadSourceFile(const std::filesystem::path& path);

  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
  size_t size_ = 0;
  bool readable_ = false;
};

// Opens the file without blocking, checks on the opened descriptor that it is an ordinary file
// and reads it whole. Nothing for a file that cannot be opened or read, for a folder, and for a
// pipe or a device, which could block or never end; a file that shrinks while it is read gives
// the bytes it still had. The buffer is kept for the next file of this thread, so a batch does
// not fault in fresh memory for every file.
SourceBytes ReadSourceFile(const std::filesystem::path& path);

}  // namespace orvessa::framework

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/folder_item.h"

namespace orvessa::fuzz {

// The fuzzer's bytes as a file that lives only in memory, for readers that open a path. The
// path stays valid for as long as the object lives.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const uint8_t> bytes);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Nil when the file could not be made; the fuzzer then has nothing to read.
  const framework::FolderItem& Item() const { return item_; }

 private:
  int fd_ = -1;
  framework::FolderItem item_;
};

}  // namespace orvessa::fuzz

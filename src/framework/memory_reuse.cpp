#include "framework/memory_reuse.h"

#include <malloc.h>

namespace orvessa::framework {

namespace {

// glibc's largest threshold for serving a block from the heap instead of a mapping of its own.
constexpr int kLargestHeapBlock = 32 << 20;
// Free memory at the top of the heap beyond this goes back to the system.
constexpr int kKeptFreeMemory = 128 << 20;

}  // namespace

void KeepFreedMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
}

}  // namespace orvessa::framework

/*
 * Rounds the block inward to whole 2 MB stretches and advises huge pages over only those.
 */
#include "framework/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace orvessa::framework {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

}  // namespace

void PreferHugePages(void* block, size_t size) {
  const auto start = reinterpret_cast<uintptr_t>(block);
  // For example, start 1 MB and size 5 MB give first 2 MB and end 6 MB.
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (start + size) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace orvessa::framework

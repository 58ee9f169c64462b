#include "framework/memory_reuse.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvessa::framework {
namespace {

// The size of a six-megapixel picture.
constexpr size_t kPictureBytes = size_t{24} << 20;

size_t FreeBytesKept() {
  return mallinfo2().fordblks;
}

// Exits 0 when a freed picture buffer stayed in the heap and the next picture of its size was
// served from it; otherwise names the figures and exits 1.
[[noreturn]] void CheckThatAFreedPictureBufferIsReused() {
  KeepFreedMemoryForReuse();
  const size_t before = FreeBytesKept();
  void* buffer = std::malloc(kPictureBytes);
  if (buffer == nullptr) std::_Exit(2);
  std::memset(buffer, 1, kPictureBytes);
  asm volatile("" : : "r"(buffer) : "memory");
  std::free(buffer);
  const size_t afterFree = FreeBytesKept();

  void* next = std::malloc(kPictureBytes);
  if (next == nullptr) std::_Exit(2);
  asm volatile("" : : "r"(next) : "memory");
  const size_t afterNext = FreeBytesKept();
  std::free(next);

  const bool kept = afterFree >= before + kPictureBytes;
  const bool reused = afterNext <= before + kPictureBytes / 2;
  std::fprintf(stderr,
               "free bytes in the heap: %zu before, %zu after the free, %zu after the next\n",
               before, afterFree, afterNext);
  std::_Exit(kept && reused ? 0 : 1);
}

// The heap's free memory depends on what ran before in the process, so the check runs in a
// fresh one: the threadsafe style starts this test program anew for it.
TEST(MemoryReuseTest, AFreedPictureBufferStaysForTheNextPicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's, whose settings these are";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckThatAFreedPictureBufferIsReused(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvessa::framework

#include "framework/memory_reuse.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace orvessa::framework {
namespace {

// The size of a six-megapixel picture.
constexpr size_t kPictureBytes = size_t{24} << 20;

size_t FreeBytesKept() {
  return mallinfo2().fordblks;
}

TEST(MemoryReuseTest, AFreedPictureBufferStaysForTheNextPicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's, whose settings these are";
#endif
  KeepFreedMemoryForReuse();
  const size_t before = FreeBytesKept();
  void* buffer = std::malloc(kPictureBytes);
  ASSERT_NE(buffer, nullptr);
  std::memset(buffer, 1, kPictureBytes);
  asm volatile("" : : "r"(buffer) : "memory");
  std::free(buffer);
  EXPECT_GE(FreeBytesKept(), before + kPictureBytes);

  // The next picture of that size is served from the kept memory.
  void* next = std::malloc(kPictureBytes);
  ASSERT_NE(next, nullptr);
  EXPECT_LE(FreeBytesKept(), before + kPictureBytes / 2);
  std::free(next);
}

}  // namespace
}  // namespace orvessa::framework

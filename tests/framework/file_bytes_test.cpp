#include "framework/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "support/temp_folder.h"

// The test program is linked with --wrap=read, so the reads of the code under test come here: a
// read can be made to fail as one from a network or user-space file system does when a signal
// arrives, or as one from a failing disk.
namespace {
std::atomic<int> interruptedReads{0};
std::atomic<int> failedReads{0};
}  // namespace

extern "C" ssize_t __real_read(int fd, void* buffer, size_t count);

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t count) {
  if (failedReads > 0) {
    --failedReads;
    errno = EIO;
    return -1;
  }
  if (interruptedReads > 0) {
    // Interrupted before anything was read, then a short read, so that the reader must go on
    // both after an interruption and after part of what it asked for.
    if (--interruptedReads % 2 == 1) {
      errno = EINTR;
      return -1;
    }
    return __real_read(fd, buffer, std::min<size_t>(count, 1000));
  }
  return __real_read(fd, buffer, count);
}

namespace orvessa::framework {
namespace {

using test::TempFolder;

std::string Text(const SourceBytes& source) {
  return {source.Bytes().begin(), source.Bytes().end()};
}

TEST(SourceFileTest, ReadsOrdinaryFilesWholeOneAfterAnother) {
  TempFolder temp;
  const std::string content("picture\0bytes\xff", 14);
  const SourceBytes first = ReadSourceFile(temp.WriteFile("a b.jpg", content));
  ASSERT_TRUE(first);
  EXPECT_EQ(Text(first), content);
  // Held at once, each keeps its own bytes; read afterwards, a shorter file shows only its own.
  const SourceBytes second = ReadSourceFile(temp.WriteFile("c.jpg", "other"));
  EXPECT_EQ(Text(second), "other");
  EXPECT_EQ(Text(first), content);
  {
    const SourceBytes longer = ReadSourceFile(temp.WriteFile("d.jpg", std::string(5000, 'x')));
    EXPECT_EQ(Text(longer), std::string(5000, 'x'));
  }
  const SourceBytes empty = ReadSourceFile(temp.WriteFile("empty.jpg", ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.Bytes().empty());
  EXPECT_EQ(Text(ReadSourceFile(temp / "c.jpg")), "other");
}

TEST(SourceFileTest, GivesNothingForWhatIsNoOrdinaryFile) {
  TempFolder temp;
  ASSERT_EQ(::mkfifo((temp / "pipe.jpg").c_str(), 0600), 0);
  // A pipe without a writer would block a plain open for ever: this must return at once.
  EXPECT_FALSE(ReadSourceFile(temp / "pipe.jpg"));
  EXPECT_FALSE(ReadSourceFile(temp / "missing.jpg"));
  EXPECT_FALSE(ReadSourceFile(temp.Path()));
  EXPECT_FALSE(ReadSourceFile("/dev/zero")) << "a device that never ends";
}

TEST(SourceFileTest, AFileChangedBetweenOpeningAndReadingGivesNothing) {
  TempFolder temp;
  const auto path = temp.WriteFile("a.tif", std::string(10000, 'a'));
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"cut short", [&] { std::filesystem::resize_file(path, 4000); }},
      {"grown", [&] { std::filesystem::resize_file(path, 20000); }},
      {"rewritten in place",
       [&] {
         // The change time advances by clock ticks: wait one so the rewrite shows.
         std::this_thread::sleep_for(std::chrono::milliseconds(12));
         std::ofstream(path, std::ios::in | std::ios::binary) << "b";
       }},
  };
  for (const auto& c : changes) {
    temp.WriteFile("a.tif", std::string(10000, 'a'));
    SourceFile file = OpenSourceFile(path);
    ASSERT_TRUE(file);
    c.change();
    EXPECT_FALSE(ReadWhole(file)) << c.name;
  }
  SourceFile unchanged = OpenSourceFile(path);
  EXPECT_TRUE(ReadWhole(unchanged));
}

TEST(SourceFileTest, AnInterruptedReadGoesOnAndAFailedOneGivesNothing) {
  TempFolder temp;
  std::string content(10000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 131 % 251);
  const auto path = temp.WriteFile("slow.png", content);
  // Whatever fails here, the reads of later tests are left alone.
  const struct Reset {
    ~Reset() { interruptedReads = failedReads = 0; }
  } reset;

  interruptedReads = 8;
  const SourceBytes interrupted = ReadSourceFile(path);
  ASSERT_TRUE(interrupted);
  EXPECT_EQ(Text(interrupted), content);
  EXPECT_EQ(interruptedReads, 0) << "every interruption came";

  failedReads = 1;
  EXPECT_FALSE(ReadSourceFile(path));
  EXPECT_EQ(failedReads, 0);
  EXPECT_TRUE(ReadSourceFile(path)) << "the failure was the read's, not the file's";
}

// The buffer kept from one file is lent to the next only if it holds that file whole; one byte
// short, the read would write past its end (which only a sanitizer sees), so the buffer handed
// out tells. A thread of its own starts with nothing kept.
TEST(SourceFileTest, TheKeptBufferIsLentOnlyToAFileItHoldsWhole) {
  TempFolder temp;
  const std::string first(4096, 'a'), same(4096, 'b'), longer(4097, 'c');
  const auto firstPath = temp.WriteFile("a.bmp", first);
  const auto samePath = temp.WriteFile("b.bmp", same);
  const auto longerPath = temp.WriteFile("c.bmp", longer);
  std::thread([&] {
    const uint8_t* kept = nullptr;
    {
      const SourceBytes bytes = ReadSourceFile(firstPath);
      kept = bytes.Bytes().data();
    }
    {
      const SourceBytes bytes = ReadSourceFile(samePath);
      EXPECT_EQ(bytes.Bytes().data(), kept) << "a file of the same size reuses the buffer";
      EXPECT_EQ(Text(bytes), same);
    }
    const SourceBytes bytes = ReadSourceFile(longerPath);
    EXPECT_NE(bytes.Bytes().data(), kept) << "a file one byte longer gets a buffer of its own";
    EXPECT_EQ(Text(bytes), longer);
  }).join();
}

size_t ResidentBytes() {
  size_t pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return resident * size_t(::sysconf(_SC_PAGESIZE));
}

constexpr size_t kHugeFile = size_t{96} << 20;

// Exits 0 when the memory of a huge file's bytes went back to the system once they were dropped;
// otherwise names the figures and exits 1.
[[noreturn]] void CheckThatAHugeFilesBufferIsReturned(const std::filesystem::path& path) {
  const size_t before = ResidentBytes();
  {
    const SourceBytes huge = ReadSourceFile(path);
    if (!huge || huge.Bytes().size() != kHugeFile) std::_Exit(2);
  }
  const size_t after = ResidentBytes();
  std::fprintf(stderr, "resident bytes: %zu before the read, %zu after\n", before, after);
  std::_Exit(after < before + kHugeFile / 2 ? 0 : 1);
}

// The resident memory depends on what ran before in the process, so the check runs in a fresh
// one: the threadsafe style starts this test program anew for it.
TEST(SourceFileTest, AHugeFilesBufferIsNotKeptForTheRestOfABatch) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory back in its quarantine";
#endif
  TempFolder temp;
  const auto path = temp / "huge.tif";
  std::ofstream(path).close();
  std::filesystem::resize_file(path, kHugeFile);  // sparse: no disk space taken
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckThatAHugeFilesBufferIsReturned(path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvessa::framework

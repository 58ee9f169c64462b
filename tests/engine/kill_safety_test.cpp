// The benchmark driver killed in the middle of a batch: every output it leaves is absent or a
// whole picture, and no source has changed. A file size limit ends nothing: the write over it
// fails as any failed write does.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "kit/operation_table.h"
#include "support/engine/stand_in_kit.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace orvessa::engine {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;
using framework::Picture;

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// A photo-like picture that compresses no better than a real one would.
Picture NoisyPicture(uint32_t seed) {
  Picture picture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    uint32_t* row = picture.Row(y);
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = framework::Rgb(uint8_t(x / 7 + (seed >> 29)), uint8_t(y / 5 + (seed >> 27)),
                              uint8_t(seed >> 24));
    }
  }
  return picture;
}

int WrittenPictures(const fs::path& folder) {
  int count = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() == ".png") ++count;
  }
  return count;
}

bool EndsWithPngEnd(const std::string& bytes) {
  static const std::string kEnd("IEND\xae\x42\x60\x82", 8);
  return bytes.size() > kEnd.size() &&
         bytes.compare(bytes.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

TEST(KillSafetyTest, AKilledBatchLeavesOnlyWholePicturesAndUntouchedSources) {
  test::StandInKit restoresTheTable;
  kit::FillOperationTable();
  orvessa::test::TempFolder folder;
  const fs::path source = folder / "photos";
  for (int i = 0; i < 48; ++i) {
    const fs::path file =
        source / ("part" + std::to_string(i % 3)) / ("p" + std::to_string(i) + ".jpg");
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(kit::Operations().SaveAsJPEGMBS(FolderItem(file), NoisyPicture(i), 90));
  }
  const auto sourcesBefore = test::FileContents(source);
  const fs::path target = folder / "target";
  fs::create_directories(target);

  const std::string driver = (fs::path(ORVESSA_BUILD_DIR) / "bench/orvessa-bench").native();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execl(driver.c_str(), driver.c_str(), "--format", "PNG", source.c_str(), target.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Killed once a few pictures are out, so that the next one is most likely being written.
  int status = 0;
  bool exited = false;
  while (!(exited = ::waitpid(child, &status, WNOHANG) == child) && WrittenPictures(target) < 4) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!exited) {
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended before it could be killed";

  int whole = 0;
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (entry.is_directory()) continue;
    const std::string name = entry.path().filename().native();
    // A picture being written has no name until it is whole; a kill in the instant between
    // naming it and moving it into place leaves a hidden name, which no walk takes for a picture.
    if (name.starts_with(".")) continue;
    const std::string bytes = orvessa::test::ReadFileBytes(entry.path());
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                          static_cast<int>(bytes.size()), "PNG");
    EXPECT_TRUE(EndsWithPngEnd(bytes) && image.width() == kWidth && image.height() == kHeight)
        << "not a whole picture: " << entry.path();
    ++whole;
  }
  EXPECT_GE(whole, 4);
  EXPECT_LT(whole, 48);
  EXPECT_EQ(test::FileContents(source), sourcesBefore);
}

// The driver in a child process whose writes may not pass 16 kB (ulimit -f), with SIGXFSZ's
// default action, which ends a process, and without unnamed files, so that a write leaves a
// hidden temporary should anything end it.
TEST(FileSizeLimitTest, AWriteOverTheLimitIsLoggedAndTheBatchGoesOn) {
  test::StandInKit restoresTheTable;
  kit::FillOperationTable();
  orvessa::test::TempFolder folder;
  const fs::path source = folder / "photos";
  fs::create_directories(source);
  fs::copy_file(orvessa::test::PublicTestData("jpeg/testorig.jpg"), source / "big.jpg");
  ASSERT_TRUE(kit::Operations().SaveAsJPEGMBS(FolderItem(source / "small.jpg"), Picture(4, 4), 90));
  const fs::path target = folder / "target";
  fs::create_directories(target);
  const fs::path log = folder / "log";

  const std::string driver = (fs::path(ORVESSA_BUILD_DIR) / "bench/orvessa-bench").native();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::freopen(log.c_str(), "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    const rlimit limit{16 * 1024, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    ::setenv("LD_PRELOAD", ORVESSA_NO_UNNAMED_FILES, 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    ::execl(driver.c_str(), driver.c_str(), "--format", "BMP", source.c_str(), target.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit status");
  const std::string printed = orvessa::test::ReadFileBytes(log);
  EXPECT_TRUE(printed.starts_with("Error saving image as bmp: big.\nsummary: counted=2 stepped=2"))
      << printed;
  EXPECT_EQ(test::TreeEntries(target),
            (std::vector<std::string>{"photos_conv/", "photos_conv/small.bmp"}))
      << "no partial file, no temporary";
}

}  // namespace
}  // namespace orvessa::engine

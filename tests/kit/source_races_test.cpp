// Sources that change under the reader: exchanged for a pipe, or cut short while being read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "framework/folder_item.h"
#include "kit/jpeg/jpeg_reader.h"
#include "kit/png/png_reader.h"
#include "kit/tiff/tiff_reader.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "support/test_pictures.h"

namespace orvessa::kit {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;
using framework::Picture;

constexpr int kReads = 1500;
constexpr int kCutCycles = 25;
// Far beyond what the reads take on a loaded machine; reached only when one of them blocks.
constexpr auto kWatchdog = std::chrono::seconds(60);

struct SourceCase {
  const char* name;
  const char* publicFile;
  std::function<Picture(const FolderItem&)> read;
};

const SourceCase kCases[] = {
    {"PNG", "png/basn2c08.png", [](const FolderItem& f) { return ReadPngFile(f); }},
    {"PNG through libpng", "png/basn2c08.png",
     [](const FolderItem& f) { return ReadPngFile(f, 0.0f, true); }},
    {"TIFF", "tiff/rgb-3c-8b.tiff", [](const FolderItem& f) { return ReadTiffFile(f, false); }},
    {"JPEG", "jpeg/testorig.jpg", [](const FolderItem& f) { return ReadJpegFile(f); }},
};

// Runs `reads` on a thread of its own while `disturb` runs in a loop on another. A read that
// blocks fails the test instead of hanging it: the watchdog then opens every pipe it is given
// for writing and closes it again, which ends a read waiting on that pipe.
void ReadWhileDisturbed(const std::function<void()>& reads, const std::function<void()>& disturb,
                        const std::vector<fs::path>& possiblePipes) {
  std::atomic<bool> stop = false;
  std::thread disturber([&] {
    while (!stop) disturb();
  });
  std::future<void> done = std::async(std::launch::async, reads);
  if (done.wait_for(kWatchdog) != std::future_status::ready) {
    ADD_FAILURE() << "a read blocked";
    stop = true;
    disturber.join();
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
      for (const fs::path& pipe : possiblePipes) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
    }
    return;
  }
  stop = true;
  disturber.join();
}

// A copy of a case's file in a folder of its own, and what reading it undisturbed gives.
struct Source {
  test::TempFolder folder;
  std::string bytes;
  fs::path path;
  Picture whole;

  explicit Source(const SourceCase& c)
      : bytes(test::ReadFileBytes(test::PublicTestData(c.publicFile))),
        path(folder.WriteFile("source", bytes)),
        whole(c.read(FolderItem(path))) {}

  // Reads the source again and again while goOn says so; each read must give the whole picture
  // or nothing.
  std::function<void()> Reads(
      const SourceCase& c, std::function<bool(int)> goOn = [](int i) { return i < kReads; }) const {
    return [this, &c, goOn] {
      for (int i = 0; goOn(i); ++i) {
        const Picture picture = c.read(FolderItem(path));
        if (!picture.IsNull() && !test::SamePixels(whole, picture)) {
          ADD_FAILURE() << c.name << ": read " << i << " gave other pixels";
          return;
        }
      }
    };
  }
};

TEST(SourceRacesTest, ASourceExchangedWithAPipeIsReadWholeOrRefusedButNeverBlocks) {
  for (const SourceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Source source(c);
    ASSERT_FALSE(source.whole.IsNull());
    const fs::path pipe = source.folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ReadWhileDisturbed(source.Reads(c),
                       [&] {
                         ::renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, pipe.c_str(),
                                     RENAME_EXCHANGE);
                       },
                       {source.path, pipe});
  }
}

TEST(SourceRacesTest, ASourceCutShortWhileItIsReadIsReadWholeOrRefused) {
  for (const SourceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Source source(c);
    ASSERT_FALSE(source.whole.IsNull());
    const int fd = ::open(source.path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string& bytes = source.bytes;
    off_t cut = 0;
    std::atomic<int> cycles = 0;
    // A reader tells a file changed under it by the change time, which the system keeps to a
    // clock tick: two changes in one tick look like one. Real writers do not cut and restore a
    // file within a few milliseconds, so the test waits a tick between changes.
    const auto waitATick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(12)); };
    ReadWhileDisturbed(source.Reads(c, [&](int) { return cycles < kCutCycles; }),
                       [&] {
                         // Cut at a length that moves through the whole file, then make it whole
                         // again.
                         cut = (cut + 997) % static_cast<off_t>(bytes.size());
                         if (::ftruncate(fd, cut) != 0) return;
                         waitATick();
                         if (::pwrite(fd, bytes.data() + cut, bytes.size() - size_t(cut), cut) < 0)
                           return;
                         waitATick();
                         ++cycles;
                       },
                       {});
    ::close(fd);
  }
}

}  // namespace
}  // namespace orvessa::kit

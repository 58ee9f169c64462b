/*
 * Runs each picture writer (PNG, BMP, PICT, JPEG at quality 100 and TIFF) through the same cases:
 * replacing an earlier file, a null picture or impossible target, a read-only folder, and a write
 * cut off by a file-size limit. Each case checks that the target is either wholly new or byte for
 * byte as before, and that the folder holds no leftover file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/bmp/bmp_writer.h"
#include "framework/pict/pict_writer.h"
#include "framework/png/png_writer.h"
#include "kit/jpeg/jpeg_writer.h"
#include "kit/tiff/tiff_writer.h"
#include "support/file_size_limit.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace orvessa {
namespace {

namespace fs = std::filesystem;
using framework::Picture;
using test::ReadFileBytes;
using test::TempFolder;
using test::TreeEntries;

// Every writer of the program behind one shape: the picture, the target, true when written.
struct Writer {
  const char* name;
  std::function<bool(const Picture&, const fs::path&)> write;
};

// WriteJpeg takes a quality as well, so a lambda fits it to the shared signature.
const Writer kWriters[] = {
    {"Png", framework::WritePng},
    {"Bmp", framework::WriteBmp},
    {"Pict", framework::WritePict},
    {"Jpeg", [](const Picture& p, const fs::path& f) { return kit::WriteJpeg(p, f, 100); }},
    {"Tiff", kit::WriteTiff},
};

// Noise, so that every format's file is far larger than the cut-off below.
Picture Noise(int width, int height) {
  // The fixed seed 7 gives the same noise each run; 0xff000000 makes every pixel opaque.
  std::mt19937 random(7);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Row(y)[x] = 0xff000000u | (random() & 0xffffffu);
  }
  return picture;
}

const std::string kEarlier = "an earlier file of this name";

class WriterFailureTest : public testing::TestWithParam<Writer> {
 protected:
  bool Write(const fs::path& target) const { return GetParam().write(picture, target); }

  TempFolder temp;
  const Picture picture = Noise(257, 129);
};

TEST_P(WriterFailureTest, ReplacesAnEarlierFileWhole) {
  // The earlier file is a long run of 'x', so a write that only overwrote its start would leave a
  // run the 64-byte search finds.
  const fs::path target = temp.WriteFile("out", std::string(300000, 'x'));
  ASSERT_TRUE(Write(target));
  const std::string written = ReadFileBytes(target);
  EXPECT_GT(written.size(), 4096u);
  EXPECT_EQ(written.find(std::string(64, 'x')), std::string::npos) << "nothing of the old file";
  EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{"out"}) << "no temporary left";
}

TEST_P(WriterFailureTest, NothingToWriteOrNowhereToWriteItFailsAndKeepsWhatWasThere) {
  temp.WriteFile("out", kEarlier);
  temp.WriteFile("plain file", kEarlier);
  temp.WriteFile("taken/inside", kEarlier);
  const std::vector<std::string> before = TreeEntries(temp.Path());
  // The null picture's target exists, so its check is that nothing replaced it; the other three
  // fail on the path itself.
  const struct {
    const char* name;
    Picture picture;
    fs::path target;
  } cases[] = {
      {"null picture", Picture(), temp / "out"},
      {"missing folder", picture, temp / "no such folder" / "out"},
      {"a file where the folder should be", picture, temp / "plain file" / "out"},
      {"a folder where the file should be", picture, temp / "taken"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(GetParam().write(c.picture, c.target)) << c.name;
    // The tree is compared after every case, so a temporary left by any single case shows up here.
    EXPECT_EQ(TreeEntries(temp.Path()), before) << c.name << ": nothing added or removed";
  }
  for (const char* file : {"out", "plain file", "taken/inside"}) {
    EXPECT_EQ(ReadFileBytes(temp / file), kEarlier) << file;
  }
}

// Runs as an unprivileged user when the tests run as root, so that the folder's mode holds.
TEST_P(WriterFailureTest, AReadOnlyFolderFailsAndKeepsTheEarlierFile) {
  const fs::path target = temp.WriteFile("locked/out", kEarlier);
  // temp is opened to 0755 so the unprivileged user can reach locked, which at 0555 may be read
  // and entered but not written.
  ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((temp / "locked").c_str(), 0555), 0);
  const std::string result =
      test::RunUnprivileged([&] { return Write(target) ? "written" : "refused"; });
  EXPECT_EQ(result, "refused");
  EXPECT_EQ(ReadFileBytes(target), kEarlier);
  EXPECT_EQ(TreeEntries(temp / "locked"), std::vector<std::string>{"out"});
}

TEST_P(WriterFailureTest, AWriteCutOffPartWayKeepsTheEarlierFileAndLeavesNoTemporary) {
  const fs::path target = temp.WriteFile("out", kEarlier);
  {
    // The limit lasts only for this block, so the checks after it read the file unlimited.
    const test::FileSizeLimit limit(4096);
    EXPECT_FALSE(Write(target));
  }
  EXPECT_EQ(ReadFileBytes(target), kEarlier);
  EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{"out"});
}

// Each instance takes its writer's name as its suffix.
INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterFailureTest, testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvessa

/*
 * Runs the engine in-process and the built bench driver as a child on two real JPEGs, placed in a
 * tree next to a text file. Each test checks the written pictures, the printed log and summary,
 * and that every source file's bytes are unchanged. Converted files go to a "photos_conv" tree
 * next to the source folder, with its subfolders mirrored. A single-file run writes its result
 * next to the source instead.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "support/engine/stand_in_kit.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace orvessa::engine {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;
using framework::Picture;

class RealCodecsTest : public testing::Test {
 protected:
  // StandInKit is declared first, so it saves the operation table before FillOperationTable fills
  // it here.
  RealCodecsTest() {
    kit::FillOperationTable();
    source = folder / "photos";
    fs::create_directories(source / "sub");
    fs::copy_file(orvessa::test::PublicTestData("jpeg/testorig.jpg"), source / "a.jpg");
    fs::copy_file(orvessa::test::PublicTestData("jpeg/testimgint.jpg"), source / "sub/b.JPEG");
    // The text file is what produces the two log lines that every run below expects.
    folder.WriteFile("photos/notes.txt", "not a picture");
  }

  test::StandInKit restoresTheTable;
  orvessa::test::TempFolder folder;
  fs::path source;
};

TEST_F(RealCodecsTest, ABatchResizesTurnsAndGreysRealPicturesIntoTiff) {
  const auto before = test::FileContents(source);
  HeadlessHost host;
  host.Settings.FormatMenue = "TIFF";
  host.Settings.SizeCB = true;
  host.Settings.SizeField = "64";
  host.Settings.RotateCB = true;
  host.Settings.RotateWHCB = true;
  host.Settings.DiscardColorCB = true;
  ConversionEngine engine(host);
  engine.RunBatch(FolderItem(source), FolderItem(folder.Path()));

  // ItemCount includes the unreadable text file, while the status shows only the two pictures as
  // stepped.
  EXPECT_EQ(engine.ItemCount, 3);
  EXPECT_EQ(host.StatusText, "2 of 3 (hit esc to stop)");
  EXPECT_EQ(engine.Protokoll,
            "unsupported file extension: notes.txt\nError loading file: notes.txt\n");
  EXPECT_EQ(test::FileContents(source), before);
  for (const char* written : {"photos_conv/a.tiff", "photos_conv/sub/b.tiff"}) {
    // The TIFF reader opens the result directly, so its size and greyness are checked on the
    // written file itself.
    const Picture picture = kit::Operations().OpenAsTiffMBS(FolderItem(folder / written), false);
    ASSERT_FALSE(picture.IsNull()) << written;
    // 227x149 pictures: 64 wide, then a quarter turn.
    EXPECT_EQ(picture.Width(), 42) << written;
    EXPECT_EQ(picture.Height(), 64) << written;
    // A grey pixel has equal red, green and blue; pixel (20, 20) lies inside the 42x64 result.
    const uint32_t pixel = picture.Row(20)[20];
    EXPECT_TRUE(framework::Red(pixel) == framework::Green(pixel) &&
                framework::Green(pixel) == framework::Blue(pixel));
  }
}

// Runs the bench driver through the shell with stderr merged into stdout and returns everything it
// printed. The stream is closed with pclose when the pointer leaves scope.
std::string RunBench(const std::string& arguments) {
  const std::string command =
      (fs::path(ORVESSA_BUILD_DIR) / "bench/orvessa-bench").native() + " " + arguments + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer;
  // fread returns 0 once the output is exhausted, which ends the loop.
  while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    output.append(buffer.data(), read);
  }
  return output;
}

TEST_F(RealCodecsTest, TheBenchDriverConvertsATreeAndSumsItUp) {
  const auto before = test::FileContents(source);
  const std::string output = RunBench("--format JPG --quality Poor --size width:100 " +
                                      source.native() + " " + folder.Path().native());
  // The whole output must match: first the two lines for notes.txt, then a summary of 3 counted, 2
  // stepped and 2 log lines. Only the digits of the timings may vary.
  const std::regex expected(
      "unsupported file extension: notes.txt\nError loading file: notes.txt\n"
      "summary: counted=3 stepped=2 log_lines=2 seconds=[0-9]+\\.[0-9]{3} "
      "pictures_per_second=[0-9]+\\.[0-9]\n");
  EXPECT_TRUE(std::regex_match(output, expected)) << output;
  const Picture written = kit::Operations().OpenAsJPEGMBS(FolderItem(folder / "photos_conv/a.jpg"));
  EXPECT_EQ(written.Width(), 100);
  EXPECT_EQ(test::FileContents(source), before);

  // With --single, only a.jpg is converted and written beside it as a_conv.jpg. The source stays
  // the same byte for byte.
  const std::string single = RunBench("--format JPG --single " + (source / "a.jpg").native());
  EXPECT_TRUE(std::regex_match(
      single, std::regex("summary: counted=1 stepped=1 log_lines=0 seconds=[0-9.]+ "
                         "pictures_per_second=[0-9.]+\n")))
      << single;
  EXPECT_TRUE(fs::exists(source / "a_conv.jpg"));
  EXPECT_EQ(orvessa::test::ReadFileBytes(source / "a.jpg"), before.at("a.jpg"));

  // An unknown format makes the driver print its usage instead of converting.
  EXPECT_TRUE(RunBench("--format GIF x y").starts_with("usage: orvessa-bench")) << "bad format";
}

}  // namespace
}  // namespace orvessa::engine

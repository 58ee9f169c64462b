// Every target format the engine writes, read back through the engine's own reader and, where
// ImageMagick is installed, by ImageMagick too: what we write is what others read.
#include <gtest/gtest.h>

#include <string>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "support/engine/stand_in_kit.h"
#include "support/image_magick.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace orvessa::engine {
namespace {

using framework::FolderItem;
using framework::Picture;

// A target format, named by the extension handed to the engine's save and load.
struct Format {
  const char* extension;
  // Largest difference of one channel allowed after the round trip: only JPEG is lossy.
  int tolerance;
};

struct Size {
  int width, height;
};

// Builds the instance name from format and size, such as "jpg_257x129". It uses only letters,
// digits and underscores, as gtest needs for test names.
std::string RoundTripName(const Format& format, Size size) {
  return std::string(format.extension) + "_" + std::to_string(size.width) + "x" +
         std::to_string(size.height);
}

// Runs once per format and size pair. Members are built before the constructor body, so StandInKit
// saves the table before FillOperationTable replaces it, and it restores the table when the
// fixture is destroyed.
class PictureRoundTripTest : public testing::TestWithParam<std::tuple<Format, Size>> {
 protected:
  PictureRoundTripTest() { kit::FillOperationTable(); }

  // Draws a test picture, saves it through the engine and loads it back. An empty Picture means
  // the save failed. The written picture and its file come back through the references, so callers
  // can compare against them and reopen the file.
  Picture WriteAndReadBack(Picture& written, FolderItem& file) {
    const auto& [format, size] = GetParam();
    written = orvessa::test::DrawTestPicture(size.width, size.height);
    file = FolderItem(folder / (std::string("round trip.") + format.extension));
    // The engine's current name is the base name with its trailing dot, the form SplitAtLastDot
    // gives.
    engine.CurrentFileName = "round trip.";
    host.Settings.Quality = 100;
    if (!engine.p_PictureSave(file, written, format.extension)) return {};
    return engine.p_PictureLoad(file, format.extension);
  }

  test::StandInKit restoresTheTable;
  orvessa::test::TempFolder folder;
  HeadlessHost host;
  ConversionEngine engine{host};
};

TEST_P(PictureRoundTripTest, TheEngineReadsBackWhatItWrote) {
  Picture written;
  FolderItem file;
  const Picture back = WriteAndReadBack(written, file);
  // On failure, the engine's log is printed to show why the load gave nothing.
  ASSERT_FALSE(back.IsNull()) << engine.Protokoll;
  ASSERT_EQ(back.Width(), written.Width());
  ASSERT_EQ(back.Height(), written.Height());
  EXPECT_LE(orvessa::test::LargestChannelDifference(written, back),
            std::get<0>(GetParam()).tolerance);
  // A clean round trip leaves the log empty and raises no message on the host.
  EXPECT_EQ(engine.Protokoll, "");
  EXPECT_TRUE(host.Messages.empty());
}

// Skipped rather than failed where ImageMagick is missing. Otherwise ImageMagick reads the same
// file and is held to the same size and tolerance.
TEST_P(PictureRoundTripTest, ImageMagickOpensWhatTheEngineWrote) {
  if (!orvessa::test::ImageMagickInstalled()) GTEST_SKIP() << "ImageMagick is not installed";
  Picture written;
  FolderItem file;
  ASSERT_FALSE(WriteAndReadBack(written, file).IsNull());
  const Picture seen = orvessa::test::ReadWithImageMagick(file.Path());
  ASSERT_FALSE(seen.IsNull()) << "convert refused " << file.AbsolutePath();
  ASSERT_EQ(seen.Width(), written.Width());
  ASSERT_EQ(seen.Height(), written.Height());
  EXPECT_LE(orvessa::test::LargestChannelDifference(written, seen),
            std::get<0>(GetParam()).tolerance);
}

// Five formats by three sizes make fifteen instances of each test, each named by RoundTripName.
INSTANTIATE_TEST_SUITE_P(EveryTargetFormat, PictureRoundTripTest,
                         testing::Combine(testing::Values(Format{"png", 0}, Format{"jpg", 12},
                                                          Format{"tiff", 0}, Format{"bmp", 0},
                                                          Format{"pct", 0}),
                                          testing::Values(Size{1, 1}, Size{3, 2}, Size{257, 129})),
                         [](const auto& info) {
                           return RoundTripName(std::get<0>(info.param), std::get<1>(info.param));
                         });

}  // namespace
}  // namespace orvessa::engine

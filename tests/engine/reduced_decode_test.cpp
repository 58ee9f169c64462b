#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "kit/jpeg/jpeg_writer.h"
#include "support/engine/stand_in_kit.h"
#include "support/exif_segment.h"
#include "support/temp_folder.h"

namespace orvessa::engine {
namespace {

using framework::FolderItem;
using framework::Picture;
using framework::Rgb;

// Soft gradients with a little texture, as photographs have.
Picture Photo(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double wave = 20 * std::sin(x * 0.05) * std::cos(y * 0.07);
      picture.Row(y)[x] = Rgb(uint8_t(40 + 150 * x / width + wave), uint8_t(30 + 180 * y / height),
                              uint8_t(128 + wave + (x * y) % 9));
    }
  }
  return picture;
}

double MeanDifference(const Picture& a, const Picture& b) {
  double total = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const uint32_t p = a.Row(y)[x], q = b.Row(y)[x];
      for (int shift : {0, 8, 16})
        total += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
    }
  }
  return total / (3.0 * a.Width() * a.Height());
}

class ReducedDecodeTest : public testing::Test {
 protected:
  ReducedDecodeTest() { kit::FillOperationTable(); }

  // A JPEG of the given stored size carrying the EXIF orientation.
  FolderItem PhotoFile(int width, int height, unsigned orientation) {
    const FolderItem plain(folder / "plain.jpg");
    EXPECT_TRUE(kit::WriteJpegFile(plain, Photo(width, height), 90));
    const std::string text = test::ReadFileBytes(plain.Path());
    const std::vector<uint8_t> tagged =
        test::WithSegments(std::vector<uint8_t>(text.begin(), text.end()),
                           test::ExifSegment({.orientation = orientation}));
    return FolderItem(folder.WriteFile("photo.jpg", std::string(tagged.begin(), tagged.end())));
  }

  struct Resized {
    Picture Loaded;
    Picture Result;
    std::vector<std::string> Reports;
  };

  // The file read and resized by the engine; with the lever off, the resize is switched on only
  // after the read, so the reader decodes the whole picture.
  static Resized Resize(const FolderItem& file, const ConversionSettings& settings, bool lever) {
    HeadlessHost host;
    host.Settings = settings;
    host.Settings.SizeCB = lever;
    ConversionEngine engine(host);
    Resized resized;
    resized.Loaded = engine.p_PictureLoad(file, "jpg");
    host.Settings.SizeCB = true;
    resized.Result = engine.p_PictureConvert(resized.Loaded);
    resized.Reports = host.Reports;
    return resized;
  }

  test::StandInKit restoresTheTable;
  test::TempFolder folder;
};

TEST_F(ReducedDecodeTest, SizesAndFailuresAreThoseOfTheWholeDecode) {
  const struct {
    const char* what;
    int width, height;
    unsigned orientation;
    const char* side;
    const char* size;
    bool reduced;
  } cases[] = {
      {"width, a tenth", 1001, 667, 1, "Width", "100", true},
      {"height, odd sides", 999, 1333, 1, "Height", "37", true},
      {"width, just half", 401, 300, 1, "Width", "200", true},
      {"width, less than half", 401, 300, 1, "Width", "202", false},
      {"turned a quarter, width", 640, 480, 6, "Width", "100", true},
      {"turned back, height", 517, 301, 8, "Height", "50", true},
      {"mirrored about the diagonal", 300, 205, 5, "Width", "61", true},
      {"mirrored about the other diagonal", 303, 517, 7, "Width", "61", true},
      {"upside down, height", 333, 999, 3, "Height", "111", true},
      {"enlarged", 49, 10, 1, "Width", "1024", false},
      {"other side below 1", 10, 1000, 1, "Height", "1", false},
      {"size 0", 300, 200, 1, "Width", "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FolderItem file = PhotoFile(c.width, c.height, c.orientation);
    ConversionSettings settings;
    settings.SizeMenue = c.side;
    settings.SizeField = c.size;
    const Resized whole = Resize(file, settings, false);
    const Resized lever = Resize(file, settings, true);
    ASSERT_FALSE(whole.Loaded.IsNull());
    ASSERT_FALSE(lever.Loaded.IsNull());
    EXPECT_EQ(lever.Loaded.FullSize(), whole.Loaded.FullSize());
    EXPECT_EQ(lever.Loaded.Width() < whole.Loaded.Width(), c.reduced);
    EXPECT_EQ(lever.Result.IsNull(), whole.Result.IsNull());
    EXPECT_EQ(lever.Result.Width(), whole.Result.Width());
    EXPECT_EQ(lever.Result.Height(), whole.Result.Height());
    EXPECT_EQ(lever.Reports, whole.Reports);
    if (!whole.Result.IsNull()) {
      // The reduced decode filters a little differently from the area average alone: half a
      // level on average here. Where the scale does not divide a side, mapping the decoder's
      // padding onto the result too made that up to 1.8 levels.
      EXPECT_LE(MeanDifference(lever.Result, whole.Result), 1.0);
    }
  }
}

}  // namespace
}  // namespace orvessa::engine

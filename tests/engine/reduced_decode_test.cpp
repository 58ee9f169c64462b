#include <gtest/gtest.h>

#include <algorithm>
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

struct Difference {
  double Mean = 0;
  int Largest = 0;
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const uint32_t p = a.Row(y)[x], q = b.Row(y)[x];
      for (int shift : {0, 8, 16}) {
        const int delta = std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
        d.Mean += delta;
        d.Largest = std::max(d.Largest, delta);
      }
    }
  }
  d.Mean /= 3.0 * a.Width() * a.Height();
  return d;
}

class ReducedDecodeTest : public testing::Test {
 protected:
  ReducedDecodeTest() { kit::FillOperationTable(); }

  // A JPEG of the given stored size carrying the EXIF orientation; from quality 90 up the colour
  // keeps its full resolution, below it is halved both ways.
  FolderItem PhotoFile(int width, int height, unsigned orientation, int quality = 90) {
    const FolderItem plain(folder / "plain.jpg");
    EXPECT_TRUE(kit::WriteJpegFile(plain, Photo(width, height), quality));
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
      {"width, just half", 400, 300, 1, "Width", "200", true},
      {"width, less than half", 400, 300, 1, "Width", "201", false},
      // Half of 401 leaves the last column of the half-size decode half padding.
      {"odd width, just half", 401, 300, 1, "Width", "200", false},
      {"turned a quarter, width", 640, 480, 6, "Width", "100", true},
      {"turned back, height", 517, 301, 8, "Height", "50", true},
      {"mirrored about the diagonal", 300, 208, 5, "Width", "61", true},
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
      EXPECT_LE(Compare(lever.Result, whole.Result).Mean, 1.0);
    }
  }
}

TEST_F(ReducedDecodeTest, TinySourcesShrinkAsTheWholeDecodeDoes) {
  const struct {
    int width, height;
  } sizes[] = {{3, 5},   {7, 5},   {5, 7},   {9, 3},   {11, 13}, {15, 17}, {17, 17},
               {17, 15}, {21, 11}, {13, 27}, {25, 25}, {31, 19}, {19, 31}, {31, 31}};
  for (const auto& size : sizes) {
    for (unsigned orientation = 1; orientation <= 8; ++orientation) {
      for (const int quality : {80, 90}) {
        const FolderItem file = PhotoFile(size.width, size.height, orientation, quality);
        const bool turned = orientation >= 5;
        const int uprightWidth = turned ? size.height : size.width;
        const int uprightHeight = turned ? size.width : size.height;
        const bool byWidth = uprightWidth >= uprightHeight;
        for (const int factor : {2, 4, 8}) {
          // The most pixels that shrink the longer side by more than the factor.
          const int side = (std::max(uprightWidth, uprightHeight) - 1) / factor;
          if (side < 1) continue;
          SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ", orientation "
                                          << orientation << ", quality " << quality << ", "
                                          << (byWidth ? "width " : "height ") << side);
          ConversionSettings settings;
          settings.SizeMenue = byWidth ? "Width" : "Height";
          settings.SizeField = std::to_string(side);
          const Resized whole = Resize(file, settings, false);
          const Resized lever = Resize(file, settings, true);
          // The shorter side may come to nothing, and the resize fail, either way alike.
          ASSERT_EQ(lever.Result.IsNull(), whole.Result.IsNull());
          if (whole.Result.IsNull()) continue;
          ASSERT_EQ(lever.Result.Width(), whole.Result.Width());
          ASSERT_EQ(lever.Result.Height(), whole.Result.Height());
          const Difference d = Compare(lever.Result, whole.Result);
          EXPECT_LE(d.Mean, 2.0);
          EXPECT_LE(d.Largest, 8);
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvessa::engine

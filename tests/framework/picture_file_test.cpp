/*
 * Exercises the framework's picture file functions through the writers under test: a round trip
 * for each format and size, ImageMagick reading BMP and PICT output, opening by content rather
 * than extension, null results for unreadable input, NilObjectException for an empty FolderItem or
 * null Picture, and refusals that leave the folder empty. Format wraps each writer in one save
 * signature, so the parameterised suite and the loops drive all three formats the same way.
 */
#include "framework/picture_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "framework/exceptions.h"
#include "support/folder_tree.h"
#include "support/image_magick.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace orvessa::framework {
namespace {

using test::DrawTestPicture;
using test::ReadFileBytes;
using test::SamePixels;
using test::TempFolder;
using test::TreeEntries;
using Names = std::vector<std::string>;

// One writer under test: the name labels test names and traces, the extension names the output
// file, and save hides that SavePicture takes the picture first while SaveAsPicture takes the file
// first.
struct Format {
  const char* name;
  const char* extension;
  std::function<bool(const Picture&, const FolderItem&)> save;
};

const Format kBmp{"Bmp", "bmp", [](const Picture& p, const FolderItem& f) {
                    return SavePicture(p, f, kSaveFormatBMP, -1);
                  }};
const Format kPict{"Pict", "pct", [](const Picture& p, const FolderItem& f) {
                     return SaveAsPicture(f, p, kSaveFormatPICT);
                   }};
const Format kPng{"Png", "png", [](const Picture& p, const FolderItem& f) {
                    return SavePicture(p, f, kSaveFormatPNG, -1);
                  }};

struct Size {
  int width, height;
};

// Each parameter is one Format and Size pair from the Combine below, so 3 formats and 4 sizes give
// 12 cases.
class RoundTripTest : public ::testing::TestWithParam<std::tuple<Format, Size>> {};

// Our own reader for BMP and PICT; Qt's for PNG, which the framework writes but does not read.
Picture ReadBack(const Format& format, const std::filesystem::path& path) {
  if (std::string(format.extension) == "png") return Picture(QImage(QString::fromStdString(path)));
  return OpenPicture(FolderItem(path));
}

TEST_P(RoundTripTest, ReadsBackTheSamePixels) {
  const auto& [format, size] = GetParam();
  TempFolder temp;
  const auto path = temp / (std::string("out.") + format.extension);
  const Picture picture = DrawTestPicture(size.width, size.height);
  ASSERT_TRUE(format.save(picture, FolderItem(path)));
  EXPECT_TRUE(SamePixels(picture, ReadBack(format, path)));
  // The folder must hold only the output file, for example "out.bmp", so any other file a writer
  // leaves in it fails the test.
  EXPECT_EQ(TreeEntries(temp.Path()), Names{path.filename().string()}) << "no temporary left";
}

// Produces names such as "Pict_257x129", since gtest parameter names may hold only letters, digits
// and underscores.
std::string RoundTripName(const Format& format, Size size) {
  return std::string(format.name) + "_" + std::to_string(size.width) + "x" +
         std::to_string(size.height);
}

INSTANTIATE_TEST_SUITE_P(Writers, RoundTripTest,
                         ::testing::Combine(::testing::Values(kBmp, kPict, kPng),
                                            ::testing::Values(Size{1, 1}, Size{3, 2},
                                                              Size{257, 129}, Size{4100, 3})),
                         [](const auto& info) {
                           return RoundTripName(std::get<0>(info.param), std::get<1>(info.param));
                         });

TEST(PictureFileTest, ImageMagickReadsWhatTheWritersWrite) {
  // Skips rather than fails on machines without convert.
  if (!test::ImageMagickInstalled()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  TempFolder temp;
  for (const Format& format : {kBmp, kPict}) {
    for (const Size size : {Size{1, 1}, Size{3, 2}, Size{257, 129}, Size{4100, 3}}) {
      // Every case writes to the same file name, so the trace is what tells failures apart.
      SCOPED_TRACE(std::string(format.name) + " " + std::to_string(size.width));
      const auto written = temp / (std::string("out.") + format.extension);
      const Picture picture = DrawTestPicture(size.width, size.height);
      ASSERT_TRUE(format.save(picture, FolderItem(written)));
      const Picture seen = test::ReadWithImageMagick(written);
      ASSERT_FALSE(seen.IsNull());
      EXPECT_EQ(seen.Width(), size.width);
      EXPECT_EQ(seen.Height(), size.height);
      EXPECT_TRUE(SamePixels(picture, seen));
    }
  }
}

// Each file carries the other format's extension, so OpenPicture passes only if it identifies the
// format from the bytes.
TEST(PictureFileTest, OpenTellsTheFormatByContent) {
  TempFolder temp;
  const Picture picture = DrawTestPicture(5, 4);
  const FolderItem bmpNamedPict(temp / "bmp.pct");
  const FolderItem pictNamedBmp(temp / "pict.bmp");
  ASSERT_TRUE(SavePicture(picture, bmpNamedPict, kSaveFormatBMP, -1));
  ASSERT_TRUE(SaveAsPicture(pictNamedBmp, picture, kSaveFormatPICT));
  EXPECT_TRUE(SamePixels(picture, OpenPicture(bmpNamedPict)));
  EXPECT_TRUE(SamePixels(picture, OpenPicture(pictNamedBmp)));
}

// A PNG, text named .bmp, an empty file, a path that does not exist and the folder itself must
// each give a null Picture rather than throw.
TEST(PictureFileTest, OpenGivesNullForWhatItCannotRead) {
  TempFolder temp;
  const auto png = temp / "a.png";
  ASSERT_TRUE(SavePicture(DrawTestPicture(2, 2), FolderItem(png), kSaveFormatPNG, -1));
  for (const auto& path : {png, temp.WriteFile("text.bmp", "just some text"),
                           temp.WriteFile("empty.pct", ""), temp / "missing.bmp", temp.Path()}) {
    EXPECT_TRUE(OpenPicture(FolderItem(path)).IsNull()) << path;
  }
}

// An empty FolderItem or a null Picture throws from open and from both saves, and no file is
// created before the throw.
TEST(PictureFileTest, NilFileOrNullPictureRaises) {
  TempFolder temp;
  const Picture picture = DrawTestPicture(2, 2);
  const FolderItem file(temp / "a.bmp");
  EXPECT_THROW(OpenPicture(FolderItem()), NilObjectException);
  EXPECT_THROW(SavePicture(picture, FolderItem(), kSaveFormatBMP, -1), NilObjectException);
  EXPECT_THROW(SaveAsPicture(FolderItem(), picture, kSaveFormatPICT), NilObjectException);
  EXPECT_THROW(SavePicture(Picture(), file, kSaveFormatPNG, -1), NilObjectException);
  EXPECT_THROW(SaveAsPicture(file, Picture(), kSaveFormatPICT), NilObjectException);
  EXPECT_FALSE(std::filesystem::exists(file.Path()));
}

// Format codes 0 and 999, and the BMP code passed to SaveAsPicture, all return false without
// writing anything.
TEST(PictureFileTest, OtherFormatCodesWriteNothing) {
  TempFolder temp;
  const Picture picture = DrawTestPicture(2, 2);
  EXPECT_FALSE(SavePicture(picture, FolderItem(temp / "a"), 0, -1));
  EXPECT_FALSE(SavePicture(picture, FolderItem(temp / "a"), 999, -1));
  EXPECT_FALSE(SaveAsPicture(FolderItem(temp / "a"), picture, kSaveFormatBMP));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

// A width of 40000 is within the Picture limits, since 65535 is accepted, but the PICT save still
// refuses it and writes nothing.
TEST(PictureFileTest, PictureTooLargeForPictCoordinatesIsRefused) {
  TempFolder temp;
  const Picture wide(40000, 1);
  ASSERT_FALSE(wide.IsNull());
  EXPECT_FALSE(SaveAsPicture(FolderItem(temp / "wide.pct"), wide, kSaveFormatPICT));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

}  // namespace
}  // namespace orvessa::framework

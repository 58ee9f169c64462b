#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/pict/pict_reader.h"
#include "framework/pict/pict_writer.h"
#include "support/image_magick.h"
#include "support/pnm_file.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace orvessa::framework {
namespace {

using test::SamePixels;

// Widths from one pixel up to past every switch between short, byte-counted and word-counted
// rows, in 32-bit colour and 8-bit palette.
constexpr int kWidest = 300;
constexpr int kHeight = 4;

// The kHeight rows from top, width pixels from the left edge.
Picture Cut(const Picture& picture, int top, int width) {
  Picture part(width, kHeight);
  for (int y = 0; y < kHeight; ++y) std::copy_n(picture.Row(top + y), width, part.Row(y));
  return part;
}

std::string Ppm(const Picture& picture) {
  std::string ppm =
      "P6\n" + std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) + "\n255\n";
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const uint32_t pixel = picture.Row(y)[x];
      ppm += {char(Red(pixel)), char(Green(pixel)), char(Blue(pixel))};
    }
  }
  return ppm;
}

QString Arg(const std::filesystem::path& path) {
  return QString::fromStdString(path.native());
}

class PictInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::ImageMagickInstalled()) GTEST_SKIP() << "ImageMagick is not installed";
  }

  std::filesystem::path File(const std::string& kind, int width, const char* extension) const {
    return folder_ / (kind + std::to_string(width) + extension);
  }

  // The files as ImageMagick reads them, one below the other in one picture, each from the
  // left edge; null, with a failure naming each file it refuses, when it refuses any.
  Picture ReadWithImageMagick(const std::vector<std::filesystem::path>& files) const {
    QStringList arguments;
    for (const auto& file : files) arguments << Arg(file);
    const auto together = folder_ / "together.ppm";
    arguments << "-append"
              << "ppm:" + Arg(together);
    if (test::RunImageMagick(arguments)) return test::ReadPnmFile(together);
    for (const auto& file : files) {
      if (test::ReadWithImageMagick(file).IsNull()) ADD_FAILURE() << "refused: " << file;
    }
    return {};
  }

  Picture Read(const std::filesystem::path& file) const {
    const std::string bytes = test::ReadFileBytes(file);
    return ReadPict(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }

  test::TempFolder folder_;
};

// The reference is what ImageMagick put into each file, written beside it as a PPM: it cannot
// read some of its own narrowest PICTs back.
TEST_F(PictInteropTest, ReadsImageMagickPictsOfEveryWidth) {
  const auto source = folder_.WriteFile("source.ppm", Ppm(test::DrawTestPicture(kWidest, kHeight)));
  const struct {
    const char* kind;
    QStringList reduce;  // applied to the source before the widths are cut from it
    const char* type;
  } kinds[] = {{"colour", {}, "TrueColor"}, {"palette", {"-colors", "200"}, "Palette"}};
  for (const auto& kind : kinds) {
    QStringList arguments{Arg(source)};
    arguments << kind.reduce;
    for (int width = 1; width <= kWidest; ++width) {
      arguments << "("
                << "+clone"
                << "-crop" << QString("%1x%2+0+0").arg(width).arg(kHeight) << "+repage"
                << "-type" << kind.type << "-write"
                << "PICT:" + Arg(File(kind.kind, width, ".pct")) << "-write"
                << "PPM:" + Arg(File(kind.kind, width, ".ppm")) << "+delete"
                << ")";
    }
    ASSERT_TRUE(test::RunImageMagick(arguments << "null:")) << kind.kind;
    for (int width = 1; width <= kWidest; ++width) {
      EXPECT_TRUE(SamePixels(test::ReadPnmFile(File(kind.kind, width, ".ppm")),
                             Read(File(kind.kind, width, ".pct")), 1))
          << kind.kind << " " << width << " pixels wide";
    }
  }
}

// Photo-like content quantized to a palette of 200 colours, cut to pictures 1 to 7 pixels wide:
// rows under 8 bytes, which are documented as unpacked but which ImageMagick packs. Read
// unpacked, as documented, they end inside other rows, where no run of sound opcodes follows;
// several pictures of each width show that this holds. Each is compared with what ImageMagick
// put into it.
TEST_F(PictInteropTest, ReadsImageMagickNarrowPalettePictsOfPhotoLikeContent) {
  constexpr int kRows = 7;
  constexpr int kPictures = 6;
  for (int seed = 1; seed <= kPictures; ++seed) {
    QStringList arguments{"-seed",
                          QString::number(seed),
                          "-size",
                          QString("64x%1").arg(kRows),
                          "plasma:fractal",
                          "-colors",
                          "200"};
    for (int width = 1; width <= 7; ++width) {
      const QString name = QString("plasma%1-").arg(seed);
      arguments << "("
                << "+clone"
                << "-crop" << QString("%1x%2+0+0").arg(width).arg(kRows) << "+repage"
                << "-type"
                << "Palette"
                << "-write"
                << "PICT:" + Arg(File(name.toStdString(), width, ".pct")) << "-write"
                << "PPM:" + Arg(File(name.toStdString(), width, ".ppm")) << "+delete"
                << ")";
    }
    ASSERT_TRUE(test::RunImageMagick(arguments << "null:")) << seed;
    for (int width = 1; width <= 7; ++width) {
      const std::string name = "plasma" + std::to_string(seed) + "-";
      const std::string bytes = test::ReadFileBytes(File(name, width, ".pct"));
      // The first operation, after the file header, the frame and the version 2 header: an 8-bit
      // palette pixmap with rowBytes under 8.
      const size_t op = bytes.find(std::string("\0\x98", 2), 512);
      ASSERT_NE(op, std::string::npos) << width;
      ASSERT_GE(bytes.size(), op + 32) << width;
      EXPECT_EQ((uint8_t(bytes[op + 2]) << 8 | uint8_t(bytes[op + 3])), 0x8000 | width) << width;
      EXPECT_EQ((uint8_t(bytes[op + 30]) << 8 | uint8_t(bytes[op + 31])), 8) << width;
      EXPECT_TRUE(SamePixels(test::ReadPnmFile(File(name, width, ".ppm")),
                             Read(File(name, width, ".pct")), 1))
          << "seed " << seed << ", " << width << " pixels wide";
    }
  }
}

TEST_F(PictInteropTest, ImageMagickReadsOurPictsOfEveryWidthExactly) {
  const Picture source = test::DrawTestPicture(kWidest, kHeight);
  std::vector<std::filesystem::path> files;
  for (int width = 1; width <= kWidest; ++width) {
    files.push_back(File("ours", width, ".pct"));
    ASSERT_TRUE(WritePict(Cut(source, 0, width), files.back())) << width;
  }
  const Picture seen = ReadWithImageMagick(files);
  ASSERT_FALSE(seen.IsNull());
  for (int width = 1; width <= kWidest; ++width) {
    EXPECT_TRUE(SamePixels(Cut(source, 0, width), Cut(seen, (width - 1) * kHeight, width)))
        << width << " pixels wide";
  }
}

}  // namespace
}  // namespace orvessa::framework

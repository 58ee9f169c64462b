#include "framework/png/png_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <csignal>
#include <filesystem>
#include <random>

#include "support/temp_folder.h"

namespace orvessa::framework {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempFolder;

Picture RandomPicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Row(y)[x] = 0xff000000u | (random() & 0xffffffu);
  }
  return picture;
}

Picture GreyPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto level = static_cast<uint8_t>(x * 7 + y * 3);
      picture.Row(y)[x] = Rgb(level, level, level);
    }
  }
  return picture;
}

// Qt's own decoder as the judge of what was written.
void ExpectQtReadsTheSamePixels(const fs::path& file, const Picture& picture) {
  QImage image(QString::fromStdString(file.string()));
  ASSERT_FALSE(image.isNull()) << file;
  image = image.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.width(), picture.Width());
  ASSERT_EQ(image.height(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < picture.Width(); ++x) {
      ASSERT_EQ(row[x], picture.Row(y)[x]) << "at " << x << "," << y;
    }
  }
}

// The PNG colour type byte of the IHDR: 2 for RGB, 0 for grey.
int ColourType(const fs::path& file) {
  const std::string bytes = ReadFileBytes(file);
  return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1;
}

size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(PngWriterTest, WritesRgbThatQtReadsBackExactly) {
  TempFolder temp;
  const struct { int w, h; } sizes[] = {{1, 1}, {3, 2}, {257, 129}};
  for (auto s : sizes) {
    const Picture picture = RandomPicture(s.w, s.h, static_cast<unsigned>(s.w * 1000 + s.h));
    const fs::path file = temp / ("out " + std::to_string(s.w) + ".png");
    ASSERT_TRUE(WritePng(picture, file));
    EXPECT_EQ(ColourType(file), 2);
    ExpectQtReadsTheSamePixels(file, picture);
  }
  EXPECT_EQ(EntriesIn(temp.Path()), 3u) << "no temporary left behind";
}

TEST(PngWriterTest, WritesAnAllGreyPictureAsGreyWithTheSamePixels) {
  TempFolder temp;
  const Picture picture = GreyPicture(257, 129);
  ASSERT_TRUE(WritePng(picture, temp / "grey.png"));
  EXPECT_EQ(ColourType(temp / "grey.png"), 0);
  ExpectQtReadsTheSamePixels(temp / "grey.png", picture);

  // One pixel off grey, the last one, keeps the picture RGB.
  Picture almost = GreyPicture(257, 129);
  almost.Row(128)[256] = Rgb(5, 5, 6);
  ASSERT_TRUE(WritePng(almost, temp / "almost.png"));
  EXPECT_EQ(ColourType(temp / "almost.png"), 2);
  ExpectQtReadsTheSamePixels(temp / "almost.png", almost);
}

TEST(PngWriterTest, ReplacesAnEarlierFile) {
  TempFolder temp;
  const fs::path file = temp.WriteFile("out.png", "an earlier file");
  const Picture picture = RandomPicture(3, 2, 7);
  ASSERT_TRUE(WritePng(picture, file));
  ExpectQtReadsTheSamePixels(file, picture);
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

TEST(PngWriterTest, NullPictureWritesNothing) {
  TempFolder temp;
  EXPECT_FALSE(WritePng(Picture(), temp / "out.png"));
  EXPECT_EQ(EntriesIn(temp.Path()), 0u);
}

TEST(PngWriterTest, MissingFolderFails) {
  TempFolder temp;
  EXPECT_FALSE(WritePng(RandomPicture(3, 2, 1), temp / "no such folder" / "out.png"));
  EXPECT_EQ(EntriesIn(temp.Path()), 0u);
}

TEST(PngWriterTest, ReadOnlyFolderFailsAndKeepsTheEarlierFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder temp;
  const fs::path file = temp.WriteFile("locked/out.png", "earlier");
  ASSERT_EQ(::chmod((temp / "locked").c_str(), 0500), 0);
  EXPECT_FALSE(WritePng(RandomPicture(3, 2, 1), file));
  EXPECT_EQ(ReadFileBytes(file), "earlier");
  EXPECT_EQ(EntriesIn(temp / "locked"), 1u);
}

TEST(PngWriterTest, TargetThatIsAFolderFailsAndLeavesNoTemporary) {
  TempFolder temp;
  fs::create_directories(temp / "out.png" / "inside");
  EXPECT_FALSE(WritePng(RandomPicture(3, 2, 1), temp / "out.png"));
  EXPECT_TRUE(fs::is_directory(temp / "out.png" / "inside"));
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

// The file-size limit makes the writes fail part-way, as a full disk would, for root as well.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(PngWriterTest, WriteFailingPartWayKeepsTheEarlierFileAndLeavesNoTemporary) {
  TempFolder temp;
  const std::string earlier(100, 'e');
  const fs::path file = temp.WriteFile("out.png", earlier);
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(WritePng(RandomPicture(257, 129, 3), file));  // about 100 KB of noise
  }
  EXPECT_EQ(ReadFileBytes(file), earlier);
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

}  // namespace
}  // namespace orvessa::framework

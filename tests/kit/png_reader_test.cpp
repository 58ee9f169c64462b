#include "kit/png/png_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/picture_limits.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "support/test_pictures.h"

namespace orvessa::kit {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;
using framework::Picture;
using test::PublicTestData;
using test::ReadFileBytes;
using test::TempFolder;

Picture Read(const fs::path& path, float gamma = 0.0f, bool allowDamaged = false) {
  return ReadPngFile(FolderItem(path), gamma, allowDamaged);
}

std::vector<std::string> PngFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PublicTestData(folder))) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever the code under test writes to the standard streams while one of these lives.
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) {
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = ::dup(1);
    savedErr_ = ::dup(2);
    ::dup2(::fileno(file_), 1);
    ::dup2(::fileno(file_), 2);
  }
  ~CapturedOutput() { Restore(); }
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (savedOut_ < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut_, 1);
    ::dup2(savedErr_, 2);
    ::close(savedOut_);
    ::close(savedErr_);
    savedOut_ = savedErr_ = -1;
  }
  std::FILE* file_;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

// The largest difference between two pictures in any one channel; -1 when the sizes differ.
int LargestDifference(const Picture& ours, const QImage& theirs) {
  if (ours.Width() != theirs.width() || ours.Height() != theirs.height()) return -1;
  int largest = 0;
  for (int y = 0; y < ours.Height(); ++y) {
    const auto* theirRow = reinterpret_cast<const uint32_t*>(theirs.constScanLine(y));
    for (int x = 0; x < ours.Width(); ++x) {
      for (int shift : {0, 8, 16}) {
        int a = (ours.Row(y)[x] >> shift) & 0xff;
        int b = (theirRow[x] >> shift) & 0xff;
        largest = std::max(largest, std::abs(a - b));
      }
    }
  }
  return largest;
}

bool SamePixels(const Picture& a, const Picture& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) return false;
  }
  return true;
}

bool AllOpaque(const Picture& picture) {
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if ((picture.Row(y)[x] >> 24) != 0xff) return false;
    }
  }
  return true;
}

// The file's bytes with every tRNS chunk cut out: the same picture with no transparency.
std::string WithoutTransparency(const std::string& png) {
  std::string result = png.substr(0, 8);
  for (size_t at = 8; at + 12 <= png.size();) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[i])); };
    const uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    const size_t end = at + 12 + length;
    if (png.compare(at + 4, 4, "tRNS") != 0) result += png.substr(at, end - at);
    at = end;
  }
  return result;
}

// ---- The PngSuite: every colour type, bit depth and interlace method.

class PngSuiteTest : public ::testing::TestWithParam<std::string> {};

// Qt is the independent decoder. It is given the file without its tRNS chunk: Qt clears the
// colour of tRNS-transparent grey pixels and misreads 16-bit colour with tRNS, and a reader
// that drops transparency must give exactly the picture of the file without it anyway.
TEST_P(PngSuiteTest, DecodesToThePixelsQtDecodesWithAlphaIgnored) {
  const fs::path path = PublicTestData("png/" + GetParam());
  Picture picture = Read(path);
  ASSERT_FALSE(picture.IsNull());
  EXPECT_EQ(picture.Width(), 32);
  EXPECT_EQ(picture.Height(), 32);
  EXPECT_TRUE(AllOpaque(picture));

  TempFolder temp;
  const fs::path opaque = temp.WriteFile("opaque.png", WithoutTransparency(ReadFileBytes(path)));
  QImage reference = QImage(QString::fromStdString(opaque.string()))
                         .convertToFormat(QImage::Format_ARGB32);  // not premultiplied
  ASSERT_FALSE(reference.isNull());
  EXPECT_EQ(LargestDifference(picture, reference), 0);
}

INSTANTIATE_TEST_SUITE_P(AllFiles, PngSuiteTest, ::testing::ValuesIn(PngFilesIn("png")),
                         [](const auto& info) {
                           std::string name = info.param.substr(0, info.param.find('.'));
                           return name;
                         });

TEST(PngReaderTest, InterlacedFilesGiveThePixelsOfTheirTwins) {
  int pairs = 0;
  for (const std::string& name : PngFilesIn("png")) {
    if (name[0] != 'i') continue;
    Picture interlaced = Read(PublicTestData("png/" + name));
    Picture plain = Read(PublicTestData("png/" + name.substr(1)));
    ASSERT_FALSE(interlaced.IsNull()) << name;
    EXPECT_TRUE(SamePixels(interlaced, plain)) << name;
    ++pairs;
  }
  EXPECT_GE(pairs, 20);
}

TEST(PngReaderTest, PaletteTransparencyKeepsThePaletteColour) {
  // ftbbn3p08: palette entry 0 is white and fully transparent, and the background chunk is
  // black. Alpha is dropped, not composited, so the corner stays white.
  Picture picture = Read(PublicTestData("png/ftbbn3p08.png"));
  ASSERT_FALSE(picture.IsNull());
  EXPECT_EQ(picture.Row(0)[0], 0xffffffffu);
  QImage qt(QString::fromStdString(PublicTestData("png/ftbbn3p08.png").string()));
  ASSERT_EQ(qt.format(), QImage::Format_Indexed8);
  EXPECT_EQ(qAlpha(qt.color(qt.pixelIndex(0, 0))), 0) << "the pixel is a transparent one";
}

uint8_t Rounded(uint16_t sample) {
  return static_cast<uint8_t>((sample * 255u + 32767u) / 65535u);
}

TEST(PngReaderTest, SixteenBitSamplesAreRoundedToEightBits) {
  // Qt gives the 16-bit samples as stored; each must come out as round(v * 255 / 65535).
  const fs::path grey = PublicTestData("png/basn0g16.png");
  QImage greyImage(QString::fromStdString(grey.string()));
  ASSERT_EQ(greyImage.format(), QImage::Format_Grayscale16);
  Picture greyPicture = Read(grey);
  ASSERT_FALSE(greyPicture.IsNull());
  for (int y = 0; y < 32; ++y) {
    const auto* samples = reinterpret_cast<const uint16_t*>(greyImage.constScanLine(y));
    for (int x = 0; x < 32; ++x) {
      const uint8_t level = Rounded(samples[x]);
      ASSERT_EQ(greyPicture.Row(y)[x], framework::Rgb(level, level, level)) << x << "," << y;
    }
  }

  const fs::path colour = PublicTestData("png/basn2c16.png");
  QImage colourImage =
      QImage(QString::fromStdString(colour.string())).convertToFormat(QImage::Format_RGBX64);
  Picture colourPicture = Read(colour);
  ASSERT_FALSE(colourPicture.IsNull());
  for (int y = 0; y < 32; ++y) {
    const auto* samples = reinterpret_cast<const QRgba64*>(colourImage.constScanLine(y));
    for (int x = 0; x < 32; ++x) {
      const QRgba64 s = samples[x];
      ASSERT_EQ(colourPicture.Row(y)[x],
                framework::Rgb(Rounded(s.red()), Rounded(s.green()), Rounded(s.blue())))
          << x << "," << y;
    }
  }
}

TEST(PngReaderTest, GammaZeroKeepsTheSamplesAndAPositiveGammaCorrectsThem) {
  // basn2c08 declares gAMA 1.0 (linear samples); its interlaced twin has no gAMA, which
  // counts as the usual 1/2.2.
  const fs::path linearFile = PublicTestData("png/basn2c08.png");
  const fs::path plainFile = PublicTestData("png/ibasn2c08.png");
  const Picture stored = Read(linearFile, 0.0f);
  ASSERT_FALSE(stored.IsNull());
  const QImage storedImage = stored.Image().convertToFormat(QImage::Format_ARGB32);

  // A display of the file's own gamma needs no correction.
  EXPECT_EQ(LargestDifference(Read(linearFile, 1.0f), storedImage), 0);
  EXPECT_LE(LargestDifference(Read(plainFile, 2.2f), storedImage), 1);
  // Linear samples on a display of gamma 2.2 are brightened: 0x80 becomes about 0xba.
  const Picture corrected = Read(linearFile, 2.2f);
  ASSERT_FALSE(corrected.IsNull());
  EXPECT_GT(LargestDifference(corrected, storedImage), 40);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_GE(framework::Red(corrected.Row(y)[x]), framework::Red(stored.Row(y)[x]));
    }
  }
  // Nonsense gammas read as stored.
  EXPECT_EQ(LargestDifference(Read(linearFile, -1.0f), storedImage), 0);
  EXPECT_EQ(LargestDifference(Read(linearFile, std::nanf("")), storedImage), 0);
}

TEST(PngReaderTest, NilFileRaises) {
  EXPECT_THROW(ReadPngFile(FolderItem(), 0.0f, false), framework::NilObjectException);
}

TEST(PngReaderTest, MissingFileOrFolderGivesNull) {
  TempFolder temp;
  EXPECT_TRUE(Read(temp / "missing.png").IsNull());
  EXPECT_TRUE(Read(temp.Path()).IsNull());
}

// ---- Damaged and hostile files.

TEST(PngReaderTest, CrashersGiveNullOrAPictureAndPrintNothing) {
  const std::vector<std::string> names = PngFilesIn("png-crashers");
  ASSERT_GE(names.size(), 20u);
  for (const std::string& name : names) {
    CapturedOutput output;
    Picture picture = Read(PublicTestData("png-crashers/" + name));
    Picture lenient = Read(PublicTestData("png-crashers/" + name), 0.0f, true);
    EXPECT_EQ(output.Text(), "") << name;
    if (!picture.IsNull()) {
      EXPECT_TRUE(framework::WithinPictureLimits(picture.Width(), picture.Height()));
    }
    if (name.rfind("huge_", 0) == 0) {
      EXPECT_TRUE(picture.IsNull()) << name;
    }
    (void)lenient;
  }
}

TEST(PngReaderTest, BadChecksumsFailUnlessDamageIsAllowed) {
  for (const char* name : {"badcrc.png", "badadler.png"}) {
    const fs::path path = PublicTestData(std::string("png-crashers/") + name);
    EXPECT_TRUE(Read(path, 0.0f, false).IsNull()) << name;
    EXPECT_FALSE(Read(path, 0.0f, true).IsNull()) << name;
  }
}

// PNG bytes made in the test: chunks with correct CRCs around whatever content a case needs.
uint32_t Crc32(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string BigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian32(static_cast<uint32_t>(data.size())) + type + data +
         BigEndian32(Crc32(type + data));
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

std::string PngWithHeader(uint32_t width, uint32_t height) {
  std::string header = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5);
  // A zlib stream of two empty rows' worth of nothing: the reads must fail before it matters.
  return kSignature + Chunk("IHDR", header) + Chunk("IDAT", std::string("\x78\x01", 2)) +
         Chunk("IEND", "");
}

TEST(PngReaderTest, AFileTooLargeToHoldInMemoryIsReadFromTheFileAlike) {
  TempFolder temp;
  const std::string small = ReadFileBytes(PublicTestData("png/basn2c08.png"));
  constexpr size_t kAfterHeader = 8 + 25;
  // A private chunk of 65 MB after the header, which every reader skips unread.
  const std::string large = small.substr(0, kAfterHeader) +
                            Chunk("prVt", std::string(size_t{65} << 20, '\0')) +
                            small.substr(kAfterHeader);
  const fs::path smallPath = temp.WriteFile("small.png", small);
  const fs::path largePath = temp.WriteFile("large.png", large);
  for (const bool allowDamaged : {false, true}) {
    const Picture expected = Read(smallPath, 0.0f, allowDamaged);
    ASSERT_FALSE(expected.IsNull());
    EXPECT_TRUE(test::SamePixels(expected, Read(largePath, 0.0f, allowDamaged))) << allowDamaged;
  }
  fs::resize_file(largePath, large.size() - 20);
  EXPECT_TRUE(Read(largePath).IsNull()) << "cut short";
}

TEST(PngReaderTest, EmptyFileAndWrongMagicGiveNull) {
  TempFolder temp;
  EXPECT_TRUE(Read(temp.WriteFile("empty.png", "")).IsNull());
  EXPECT_TRUE(Read(temp.WriteFile("short.png", kSignature.substr(0, 5))).IsNull());
  EXPECT_TRUE(Read(temp.WriteFile("gif.png", "GIF89a\x01\0\x01\0\0\0\0;")).IsNull());
  const std::string jpeg = ReadFileBytes(PublicTestData("jpeg/testorig.jpg"));
  EXPECT_TRUE(Read(temp.WriteFile("jpeg.png", jpeg)).IsNull());
  EXPECT_TRUE(Read(temp.WriteFile("magic only.png", kSignature)).IsNull());
}

TEST(PngReaderTest, TruncatedFilesGiveNullNeverAPartialPicture) {
  TempFolder temp;
  for (const char* name : {"basn2c08.png", "basn6a16.png", "ibasn3p08.png"}) {
    const std::string whole = ReadFileBytes(PublicTestData(std::string("png/") + name));
    ASSERT_FALSE(Read(temp.WriteFile("whole.png", whole)).IsNull());
    const size_t cuts[] = {
        8, 16, 33, 40, whole.size() / 2, whole.size() - 20, whole.size() - 12, whole.size() - 1};
    for (size_t cut : cuts) {
      auto path = temp.WriteFile("cut.png", whole.substr(0, cut));
      EXPECT_TRUE(Read(path, 0.0f, false).IsNull()) << name << " cut at " << cut;
      EXPECT_TRUE(Read(path, 0.0f, true).IsNull()) << name << " cut at " << cut;
    }
  }
}

TEST(PngReaderTest, DamagedAncillaryChunkFailsUnlessDamageIsAllowed) {
  TempFolder temp;
  std::string bytes = ReadFileBytes(PublicTestData("png/basn0g08.png"));
  const size_t gama = bytes.find("gAMA");
  ASSERT_NE(gama, std::string::npos);
  bytes[gama + 4 + 4] ^= 0x55;  // the last byte of the gAMA chunk's CRC
  auto path = temp.WriteFile("bad gama crc.png", bytes);
  EXPECT_TRUE(Read(path, 0.0f, false).IsNull());
  EXPECT_FALSE(Read(path, 0.0f, true).IsNull());
}

TEST(PngReaderTest, ZeroAndAbsurdSizesGiveNullBeforeAnyPixelIsAllocated) {
  TempFolder temp;
  const struct {
    uint32_t width, height;
  } cases[] = {{0, 0},
               {0, 1},
               {1, 0},
               {65536, 1},
               {1, 65536},
               {65535, 65535},
               {65535, 16385},
               {100000, 100000},
               {0x7fffffff, 1},
               {0x80000000, 1},
               {0xffffffff, 0xffffffff},
               // Within the limits, but a file of a few bytes cannot hold their pixel data.
               {30000, 30000},
               {65535, 16384}};
  for (auto c : cases) {
    CapturedOutput output;
    auto path = temp.WriteFile("size.png", PngWithHeader(c.width, c.height));
    EXPECT_TRUE(Read(path).IsNull()) << c.width << "x" << c.height;
    EXPECT_EQ(output.Text(), "");
  }
  // A legal size gets as far as the empty image data: also null.
  EXPECT_TRUE(Read(temp.WriteFile("ok.png", PngWithHeader(3, 2))).IsNull());
}

// Inputs that once broke the reader, kept under tests/data/crashers/png and named after their
// fault.
TEST(PngReaderTest, FuzzRegressions) {
  // 30000 x 30000 RGB, within the limits, with 60 bytes of image data: once taken for a 3.6 GB
  // picture before the data ran out.
  EXPECT_TRUE(Read(test::TestData("crashers/png/pixel_data_beyond_file_end.png")).IsNull());
  EXPECT_TRUE(
      Read(test::TestData("crashers/png/pixel_data_beyond_file_end.png"), 0.0f, true).IsNull());
}

}  // namespace
}  // namespace orvessa::kit

// The five readers side by side, on what every reader of outside files must survive.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "framework/bmp/bmp_reader.h"
#include "framework/bmp/bmp_writer.h"
#include "framework/jpeg/jpeg_decoder.h"
#include "framework/pict/pict_reader.h"
#include "framework/pict/pict_writer.h"
#include "kit/png/png_reader.h"
#include "kit/tiff/tiff_reader.h"
#include "support/kit/tiff_test_file.h"
#include "support/read_cost.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "support/test_pictures.h"

namespace orvessa::kit {
namespace {

using framework::Picture;

std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::string PublicFile(const std::string& relative) {
  return test::ReadFileBytes(test::PublicTestData(relative));
}

// A small picture written by one of our writers, read back as the bytes of a real file.
std::string Written(bool (*write)(const Picture&, const std::filesystem::path&)) {
  Picture picture(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      picture.Row(y)[x] = framework::Rgb(uint8_t(x * 36), uint8_t(y * 60), uint8_t(x * y * 9));
  test::TempFolder temp;
  const auto path = temp / "written";
  return write(picture, path) ? test::ReadFileBytes(path) : std::string();
}

std::string Be16(int value) {
  return {char(value >> 8), char(value)};
}
std::string Be32(uint32_t value) {
  return Be16(int(value >> 16)) + Be16(int(value & 0xffff));
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string typed = type + data;
  return Be32(uint32_t(data.size())) + typed +
         Be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// 65535 x 16384 RGB (a gigapixel, within the limits) with two bytes of image data.
std::string HugePng() {
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         PngChunk("IHDR", Be32(65535) + Be32(16384) + std::string("\x08\x02\0\0\0", 5)) +
         PngChunk("IDAT", std::string("\x78\x01", 2)) + PngChunk("IEND", "");
}

// The JPEG file with its frame claiming 65500 x 16000 pixels for the same few scans.
std::string HugeJpeg() {
  std::string jpeg = PublicFile("jpeg/testorig.jpg");
  const size_t frame = jpeg.find("\xff\xc0");
  if (frame == std::string::npos) return {};
  jpeg.replace(frame + 5, 4, Be16(16000) + Be16(65500));
  return jpeg;
}

// A version 2 PICT whose frame and packed 32-bit pixmap claim 4095 x 32767 pixels, with no
// row behind them.
std::string HugePict() {
  const std::string bounds = Be16(0) + Be16(0) + Be16(32767) + Be16(4095);
  const std::string pixMap = Be16((4095 * 4) | 0x8000) + bounds + Be16(0) + Be16(4) + Be32(0) +
                             Be32(72 << 16) + Be32(72 << 16) + Be16(16) + Be16(32) + Be16(3) +
                             Be16(8) + Be32(0) + Be32(0) + Be32(0);
  return std::string(512, '\0') + Be16(0) + bounds + Be16(0x0011) + Be16(0x02ff) + Be16(0x0c00) +
         Be16(0xfffe) + Be16(0) + Be32(72 << 16) + Be32(72 << 16) + bounds + Be32(0) + Be16(0x9a) +
         Be32(0xff) + pixMap + bounds + bounds + Be16(0) + Be16(0x00ff);
}

struct ReaderCase {
  const char* name;
  std::function<Picture(std::span<const uint8_t>)> read;
  std::function<std::string()> smallFile;   // a real file, read whole
  std::function<std::string()> hugeHeader;  // a few bytes that declare a huge picture
};

const ReaderCase kReaders[] = {
    {"JPEG", [](auto bytes) { return framework::ReadJpeg(bytes); },
     [] { return PublicFile("jpeg/testorig.jpg"); }, HugeJpeg},
    {"PNG", [](auto bytes) { return ReadPng(bytes, 0.0f, false); },
     [] { return PublicFile("png/ibasn2c08.png"); }, HugePng},
    {"TIFF", [](auto bytes) { return ReadTiff(bytes, false); },
     [] { return PublicFile("tiff/palette-1c-1b.tiff"); }, [] { return test::TinyTiff{}.Bytes(); }},
    {"BMP", [](auto bytes) { return framework::ReadBmp(bytes); },
     [] { return Written(&framework::WriteBmp); },
     // 32768 x 32767 pixels of 24 bits, with 16 bytes of pixel data.
     [] { return test::ReadFileBytes(test::TestData("crashers/bmp/rows_beyond_file_end.bmp")); }},
    {"PICT", [](auto bytes) { return framework::ReadPict(bytes); },
     [] { return Written(&framework::WritePict); }, HugePict},
};

void PrintTo(const ReaderCase& reader, std::ostream* out) {
  *out << reader.name;
}

class ReaderTableTest : public ::testing::TestWithParam<ReaderCase> {};

// Each read runs in a fresh start of the test program: it must be refused, and the peak memory
// rise by less than 50 MB.
[[noreturn]] void ReadAndExitWithThePeak(const ReaderCase& reader, const std::string& bytes) {
  test::ReadAndExitWithTheCost(reader.name, [&] { return reader.read(Span(bytes)).IsNull(); },
                               {.peakRise = int64_t{50} << 20});
}

TEST_P(ReaderTableTest, ASmallHeaderAskingForHugeWorkIsRefusedWithoutTakingTheMemory) {
  const ReaderCase& reader = GetParam();
  const std::string bytes = reader.hugeHeader();
  ASSERT_LT(bytes.size(), 8000u);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadAndExitWithThePeak(reader, bytes), ::testing::ExitedWithCode(0), "as expected");
}

TEST_P(ReaderTableTest, AFileCutAtEveryLengthGivesNothingOrTheWholePicture) {
  const ReaderCase& reader = GetParam();
  const std::string file = reader.smallFile();
  const Picture whole = reader.read(Span(file));
  ASSERT_FALSE(whole.IsNull());
  for (size_t length = 0; length < file.size(); ++length) {
    const Picture cut = reader.read(Span(file).first(length));
    if (!cut.IsNull()) {
      EXPECT_TRUE(test::SamePixels(whole, cut)) << "cut at " << length;
    }
  }
}

// Found by the fuzzer: a pixmap whose first row paints into a frame of 140 megapixels and whose
// later rows are damaged. Its first row once made the reader allocate and whiten the frame.
TEST(PictReaderRegressionTest, ADamagedPixmapIsRefusedBeforeItsFrameIsAllocated) {
  const std::string bytes = test::ReadFileBytes(
      test::TestData("crashers/pict/damaged_row_after_a_painted_one_in_a_huge_frame.pct"));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadAndExitWithThePeak(kReaders[4], bytes), ::testing::ExitedWithCode(0),
              "as expected");
}

INSTANTIATE_TEST_SUITE_P(FiveReaders, ReaderTableTest, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvessa::kit

#include "framework/png/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "support/folder_tree.h"
#include "support/temp_folder.h"

namespace orvessa::framework {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempFolder;
using test::TreeEntries;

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
  QImageReader::setAllocationLimit(512);  // megabytes: room for the largest pictures written here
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
  EXPECT_EQ(TreeEntries(temp.Path()),
            (std::vector<std::string>{"out 1.png", "out 257.png", "out 3.png"}))
      << "no temporary left behind";
}

// The larger picture's image data passes 32 MB and streams through another compressor.
TEST(PngWriterTest, WritesAnAllGreyPictureAsGreyWithTheSamePixels) {
  TempFolder temp;
  const struct { int w, h; } sizes[] = {{257, 129}, {6000, 5600}};
  for (auto s : sizes) {
    const Picture picture = GreyPicture(s.w, s.h);
    ASSERT_TRUE(WritePng(picture, temp / "grey.png"));
    EXPECT_EQ(ColourType(temp / "grey.png"), 0);
    ExpectQtReadsTheSamePixels(temp / "grey.png", picture);
  }
}

TEST(PngWriterTest, OnePixelOffGreyInAnyChannelKeepsThePictureRgb) {
  TempFolder temp;
  // Each channel in turn differs from the two others, which are equal: a check that compares
  // only some pairs of channels writes one of these grey and loses a colour.
  const uint32_t offGrey[] = {Rgb(5, 5, 6), Rgb(5, 6, 5), Rgb(6, 5, 5)};
  for (const uint32_t pixel : offGrey) {
    SCOPED_TRACE(testing::Message() << std::hex << pixel);
    Picture almost = GreyPicture(257, 129);
    almost.Row(128)[256] = pixel;
    ASSERT_TRUE(WritePng(almost, temp / "almost.png"));
    EXPECT_EQ(ColourType(temp / "almost.png"), 2);
    ExpectQtReadsTheSamePixels(temp / "almost.png", almost);
  }
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The file's chunks, each checked against its CRC (zlib's, not the writer's own), and its image
// data inflated by zlib: one filter type byte and the filtered samples per row.
struct ParsedPng {
  std::vector<std::string> chunkTypes;
  std::vector<uint8_t> imageData;
};

ParsedPng Parse(const fs::path& file) {
  const std::string bytes = ReadFileBytes(file);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  ParsedPng parsed;
  std::string compressed;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = BigEndian(bytes, at);
    const std::string typeAndData = bytes.substr(at + 4, 4 + size_t{length});
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                           static_cast<uInt>(typeAndData.size()));
    EXPECT_EQ(BigEndian(bytes, at + 8 + length), crc) << typeAndData.substr(0, 4);
    parsed.chunkTypes.push_back(typeAndData.substr(0, 4));
    if (parsed.chunkTypes.back() == "IDAT") compressed += typeAndData.substr(4);
    at += 12 + size_t{length};
  }
  uLongf size = 64u << 20;
  parsed.imageData.resize(size);
  EXPECT_EQ(uncompress(parsed.imageData.data(), &size,
                       reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()),
            Z_OK);
  parsed.imageData.resize(size);
  return parsed;
}

// Pictures whose filtered image data passes 32 MB stream through another compressor, row by row;
// the file must not tell the two apart.
TEST(PngWriterTest, EveryChunkCarriesItsChecksumAndTheRowsFillTheImageData) {
  TempFolder temp;
  const struct { int w, h; } sizes[] = {{1, 1}, {257, 129}, {700, 600}, {3300, 3400}};
  for (auto s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    const Picture picture = RandomPicture(s.w, s.h, 11);
    ASSERT_TRUE(WritePng(picture, temp / "out.png"));
    const ParsedPng parsed = Parse(temp / "out.png");
    ASSERT_GE(parsed.chunkTypes.size(), 3u);
    EXPECT_EQ(parsed.chunkTypes.front(), "IHDR");
    EXPECT_EQ(parsed.chunkTypes.back(), "IEND");
    for (size_t i = 1; i + 1 < parsed.chunkTypes.size(); ++i)
      EXPECT_EQ(parsed.chunkTypes[i], "IDAT");
    EXPECT_EQ(parsed.imageData.size(), size_t(s.h) * (1 + size_t(s.w) * 3));
    ExpectQtReadsTheSamePixels(temp / "out.png", picture);
  }
}

int Paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
            toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// The filter type with the least sum of the filtered bytes taken as signed magnitudes, the
// first of equals winning: the choice the writer is to make for `row` under `up`.
int CheapestFilter(const std::vector<uint8_t>& row, const std::vector<uint8_t>& up, int samples) {
  long costs[5] = {};
  for (size_t i = 0; i < row.size(); ++i) {
    const int left = i >= size_t(samples) ? row[i - size_t(samples)] : 0;
    const int upLeft = i >= size_t(samples) ? up[i - size_t(samples)] : 0;
    const int predictions[5] = {0, left, up[i], (left + up[i]) / 2, Paeth(left, up[i], upLeft)};
    for (int type = 0; type < 5; ++type) {
      costs[type] += std::abs(int(int8_t(uint8_t(row[i] - predictions[type]))));
    }
  }
  return int(std::min_element(costs, costs + 5) - costs);
}

// Rows that call for every filter type: black, a ramp, copies of the row above, noise, and a
// smooth field with grain, as in photographs.
std::vector<std::vector<uint8_t>> VariedRows(int width, int height, int samples) {
  std::mt19937 random(5);
  const size_t bytes = size_t(width * samples);
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row(bytes);
    for (size_t i = 0; i < bytes; ++i) {
      const int x = int(i) / samples, channel = int(i) % samples;
      const int smooth = (x * x / 97 + y * 5 + channel * 40 + x * y / 13) & 0xff;
      switch (y % 6) {
        case 0:
          row[i] = 0;
          break;
        case 1:
          row[i] = uint8_t(x * 7 + channel);
          break;
        case 2:
          row[i] = rows.back()[i];
          break;
        case 3:
          row[i] = uint8_t(random());
          break;
        default:
          row[i] = uint8_t(smooth + int(random() % 5));
          break;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

class PngFilterTest : public ::testing::TestWithParam<bool> {};

TEST_P(PngFilterTest, EachRowGetsItsCheapestFilterAndReadsBackExactly) {
  const bool grey = GetParam();
  const int width = 300, height = 60, samples = grey ? 1 : 3;
  const auto rows = VariedRows(width, height, samples);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* sample = &rows[size_t(y)][size_t(x * samples)];
      picture.Row(y)[x] =
          grey ? Rgb(sample[0], sample[0], sample[0]) : Rgb(sample[0], sample[1], sample[2]);
    }
  }
  TempFolder temp;
  ASSERT_TRUE(WritePng(picture, temp / "filters.png"));
  EXPECT_EQ(ColourType(temp / "filters.png"), grey ? 0 : 2);
  const ParsedPng parsed = Parse(temp / "filters.png");
  const size_t stride = 1 + size_t(width * samples);
  ASSERT_EQ(parsed.imageData.size(), stride * size_t(height));
  std::set<int> typesUsed;
  const std::vector<uint8_t> black(size_t(width * samples), 0);
  for (int y = 0; y < height; ++y) {
    const int type = parsed.imageData[stride * size_t(y)];
    typesUsed.insert(type);
    EXPECT_EQ(type, CheapestFilter(rows[size_t(y)], y ? rows[size_t(y) - 1] : black, samples))
        << "row " << y;
  }
  EXPECT_EQ(typesUsed.size(), 5u);
  ExpectQtReadsTheSamePixels(temp / "filters.png", picture);
}

INSTANTIATE_TEST_SUITE_P(GreyAndRgb, PngFilterTest, ::testing::Bool());

}  // namespace
}  // namespace orvessa::framework

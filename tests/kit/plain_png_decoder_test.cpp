/*
 * Tests DecodePlainPng, which decodes only whole, plain PNG files and returns a null picture for
 * anything else, against libpng's reading of the same files. Files are assembled here chunk by
 * chunk, with zlib CRCs and compression, so that one part at a time can be spoiled. Public suite
 * files, Qt-written RGBA files and files from the framework's own writer check the pixels the
 * decoder accepts.
 */
#include "kit/png/plain_png_decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <random>
#include <string>

#include "framework/png/png_writer.h"
#include "kit/png/png_reader.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace orvessa::kit {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;
using framework::Picture;
using test::ReadFileBytes;
using test::PublicTestData;
using test::TempFolder;

Picture Decode(const std::string& bytes) {
  // Views the string's bytes as unsigned without copying them.
  return DecodePlainPng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// libpng's reading of the file: damage allowed keeps the plain decoder out of the way, and a
// whole file reads the same either way.
Picture ReadWithLibpng(const fs::path& file) {
  return ReadPngFile(FolderItem(file), 0.0f, true);
}

void ExpectSamePixels(const Picture& actual, const Picture& expected) {
  ASSERT_FALSE(actual.IsNull());
  ASSERT_FALSE(expected.IsNull());
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      ASSERT_EQ(actual.Row(y)[x], expected.Row(y)[x]) << x << "," << y;
    }
  }
}

std::string BigEndian(uint32_t value) {
  // Most significant byte first, as PNG stores numbers.
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string MakeChunk(const std::string& type, const std::string& data) {
  // The CRC covers type and data but not the length field.
  const std::string body = type + data;
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return BigEndian(uint32_t(data.size())) + body + BigEndian(uint32_t(crc));
}

std::string Deflated(const std::string& raw) {
  // compress writes the real compressed length back into size, so the string is cut to it.
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  out.resize(size);
  return out;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A 3x2 RGB file put together chunk by chunk, so that each test can spoil one part of it.
struct Parts {
  // IHDR data: width 3 and height 2, then bit depth 8, colour type 2 (RGB), and compression,
  // filter and interlace methods 0.
  std::string header =
      MakeChunk("IHDR", BigEndian(3) + BigEndian(2) + std::string("\x08\x02\0\0\0", 5));
  std::string before;
  // Each row is a filter byte plus 9 bytes (3 pixels of 3 channels): filter 1 (Sub) on the first
  // row, 4 (Paeth) on the second.
  std::string rows = std::string("\x01", 1) + std::string(9, '\x10') + std::string("\x04", 1) +
                     std::string(9, '\x03');
  // Appended after the zlib stream inside the same IDAT chunk.
  std::string compressedTail;
  std::string after;
  std::string end = MakeChunk("IEND", "");
  std::string trailing;

  std::string File() const {
    // Empty parts drop out, so the default file is signature, IHDR, one IDAT and IEND.
    return kSignature + header + before + MakeChunk("IDAT", Deflated(rows) + compressedTail) +
           after + end + trailing;
  }
};

TEST(PlainPngDecoderTest, APlainFileDecodesToLibpngsPixels) {
  TempFolder temp;
  // The same bytes go to libpng through a file and to the decoder from memory.
  const fs::path file = temp.WriteFile("plain.png", Parts().File());
  ExpectSamePixels(Decode(Parts().File()), ReadWithLibpng(file));
}

TEST(PlainPngDecoderTest, DeclinesEverythingButAWholePlainFile) {
  const auto spoiled = [](auto spoil) {
    Parts parts;
    spoil(parts);
    return parts.File();
  };
  std::string badCrc = Parts().File();
  // IEND takes 12 bytes (length, type, CRC), so size - 13 is the last byte of the IDAT chunk's
  // CRC.
  badCrc[badCrc.size() - 13] ^= 1;  // the last byte of the image data chunk's CRC
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"a CRC that does not match", badCrc},
      {"bytes after the end chunk", spoiled([](Parts& p) { p.trailing = "x"; })},
      {"no end chunk", spoiled([](Parts& p) { p.end.clear(); })},
      {"cut off inside the image data", Parts().File().substr(0, 45)},
      {"data after the zlib stream", spoiled([](Parts& p) { p.compressedTail = "xyz"; })},
      {"too few rows", spoiled([](Parts& p) { p.rows.resize(10); })},
      {"too many rows", spoiled([](Parts& p) { p.rows += p.rows.substr(0, 10); })},
      {"a filter type beyond Paeth", spoiled([](Parts& p) { p.rows[0] = 5; })},
      {"an unknown critical chunk", spoiled([](Parts& p) { p.before = MakeChunk("ABCD", "1"); })},
      {"a palette chunk", spoiled([](Parts& p) { p.before = MakeChunk("PLTE", "abc"); })},
      {"transparency", spoiled([](Parts& p) { p.before = MakeChunk("tRNS", "ababab"); })},
      {"an ancillary chunk after the image",
       spoiled([](Parts& p) { p.after = MakeChunk("tEXt", "a\0b"); })},
      {"a chunk name that is no word", spoiled([](Parts& p) { p.before = MakeChunk("ab1d", ""); })},
      {"interlaced", spoiled([](Parts& p) {
         // Interlace method 1 instead of 0.
         p.header =
             MakeChunk("IHDR", BigEndian(3) + BigEndian(2) + std::string("\x08\x02\0\0\x01", 5));
       })},
      {"16-bit samples", spoiled([](Parts& p) {
         // Bit depth 16 instead of 8.
         p.header =
             MakeChunk("IHDR", BigEndian(3) + BigEndian(2) + std::string("\x10\x02\0\0\0", 5));
       })},
      {"no pixels", spoiled([](Parts& p) {
         // Width 0.
         p.header =
             MakeChunk("IHDR", BigEndian(0) + BigEndian(2) + std::string("\x08\x02\0\0\0", 5));
       })},
  };
  // Cutting at 45 bytes keeps the 8-byte signature, the 25-byte IHDR, and the IDAT length and type
  // ending at 41, so only four bytes of data remain. "Too few rows" keeps just the first 10-byte
  // row, and "too many rows" adds it again as a third.
  for (const auto& c : cases) EXPECT_TRUE(Decode(c.file).IsNull()) << c.what;

  // Ancillary chunks before the image are skipped, as libpng skips them.
  const std::string annotated =
      spoiled([](Parts& p) { p.before = MakeChunk("pHYs", std::string(9, '\1')); });
  // pHYs begins with a lowercase letter, which marks it ancillary. Before the image data it is
  // passed over, and the pixels match the plain file.
  ExpectSamePixels(Decode(annotated), Decode(Parts().File()));
}

TEST(PlainPngDecoderTest, TakesTheEightBitSuiteFilesAndDeclinesTheOthers) {
  const struct {
    const char* name;
    bool taken;
  } files[] = {
      {"basn0g08.png", true},  {"basn2c08.png", true},   {"basn4a08.png", true},
      {"basn6a08.png", true},  {"basn0g04.png", false},  {"basn0g16.png", false},
      {"basn3p08.png", false}, {"ibasn2c08.png", false}, {"ftbrn2c08.png", false},
  };
  for (const auto& f : files) {
    const fs::path file = PublicTestData("png") / f.name;
    const Picture decoded = Decode(ReadFileBytes(file));
    // Taken files must decode and match libpng pixel for pixel; declined ones must give null,
    // never a different picture.
    EXPECT_EQ(!decoded.IsNull(), f.taken) << f.name;
    if (f.taken) ExpectSamePixels(decoded, ReadWithLibpng(file));
  }
}

TEST(PlainPngDecoderTest, UndoesEveryFilterAtEveryPixelWidth) {
  // Smooth ramps with grain: rows on which the writers pick different filter types (ours picks
  // all five on such rows, see the PNG writer tests); Qt writes RGBA through libpng.
  std::mt19937 random(3);
  QImage drawn(211, 97, QImage::Format_ARGB32);
  for (int y = 0; y < drawn.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(drawn.scanLine(y));
    for (int x = 0; x < drawn.width(); ++x) {
      const uint32_t grain = random() % 9;
      row[x] = qRgba(int((x * 3 + grain) & 0xff), int((y * 2 + x + grain) & 0xff),
                     int((x * y / 50) & 0xff), int((x + y + grain) & 0xff));
    }
  }
  TempFolder temp;
  QBuffer rgba;
  rgba.open(QIODevice::WriteOnly);
  // Qt saves the RGBA picture as PNG into memory, which is then written to a file for libpng.
  ASSERT_TRUE(drawn.save(&rgba, "PNG"));
  const fs::path rgbaFile = temp.WriteFile("rgba.png", rgba.data().toStdString());
  ExpectSamePixels(Decode(ReadFileBytes(rgbaFile)), ReadWithLibpng(rgbaFile));

  const Picture colour(drawn.convertToFormat(QImage::Format_RGB32));
  const Picture grey(drawn.convertToFormat(QImage::Format_Grayscale8));
  // Both the RGB and the 8-bit grey conversion go through the framework writer and must decode
  // back to exactly the picture written.
  for (const Picture& picture : {colour, grey}) {
    ASSERT_TRUE(framework::WritePng(picture, temp / "ours.png"));
    ExpectSamePixels(Decode(ReadFileBytes(temp / "ours.png")), picture);
  }
}

}  // namespace
}  // namespace orvessa::kit

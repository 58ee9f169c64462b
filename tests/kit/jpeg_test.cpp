/*
 * Tests the kit's JPEG writer and reader together. Pictures drawn here are written with
 * WriteJpegFile into a temporary folder, then either read back through ReadJpegFile or picked
 * apart byte by byte. Exif orientation segments are spliced into written files to check that
 * reading turns the picture upright, at full scale and at the reduced scale a ScopedSizeHint asks
 * for. The Exif parser is also fed hand-built byte sequences directly. The last test reaches the
 * same writer and reader through the filled operation table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/jpeg/jpeg_decoder.h"
#include "framework/size_hint.h"
#include "kit/jpeg/exif_orientation.h"
#include "kit/jpeg/jpeg_reader.h"
#include "kit/jpeg/jpeg_writer.h"
#include "kit/operation_table.h"
#include "support/exif_segment.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace orvessa::kit {
namespace {

using framework::FolderItem;
using framework::Picture;
using framework::Rgb;
using test::ExifSegment;
using test::ReadFileBytes;
using test::TempFolder;
using test::TreeEntries;
using test::WithSegments;
using Bytes = std::vector<uint8_t>;

// Smooth gradients with a little texture, as photographs have.
Picture Drawn(int width, int height) {
  // Each channel stays within 0 to 255: red is x*255/width and green is y*255/height, with x <
  // width and y < height, and blue adds 0 to 16 to 128.
  Picture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.Row(y)[x] =
          Rgb(uint8_t(x * 255 / width), uint8_t(y * 255 / height), uint8_t(128 + (x * y) % 17));
  return picture;
}

TEST(JpegWriterTest, QualityHundredRoundTripsClosely) {
  TempFolder temp;
  // 257 and 129 each leave one column or row past whole 8x8 blocks (257 = 32*8 + 1), so partial
  // edge blocks are exercised along with a single pixel and a picture smaller than one block.
  for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {257, 129}}) {
    const Picture source = Drawn(width, height);
    // Every size writes to the same name, so each pass overwrites the previous file.
    const FolderItem file(temp / "round trip.jpg");
    ASSERT_TRUE(WriteJpegFile(file, source, 100)) << width << "x" << height;
    const Picture read = ReadJpegFile(file);
    ASSERT_FALSE(read.IsNull()) << width << "x" << height;
    ASSERT_EQ(read.Width(), width);
    ASSERT_EQ(read.Height(), height);
    // At quality 100, no channel of any pixel may differ from the drawn one by more than 4.
    EXPECT_LE(orvessa::test::LargestChannelDifference(read, source), 4) << width << "x" << height;
  }
  // Only the one name remains, so writing and overwriting leave no other file in the folder.
  EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{"round trip.jpg"});
}

TEST(JpegWriterTest, QualityIsClampedAndLowerQualityIsSmaller) {
  TempFolder temp;
  const Picture source = Drawn(257, 129);
  // Each quality gets its own file name, and the helper returns the file's bytes so that whole
  // files can be compared.
  auto written = [&](int quality) {
    const FolderItem file(temp / ("q" + std::to_string(quality) + ".jpg"));
    EXPECT_TRUE(WriteJpegFile(file, source, quality)) << quality;
    return ReadFileBytes(file.Path());
  };
  // Files must shrink as quality falls: qualities 100, 40 and 1 give strictly decreasing sizes.
  const std::string best = written(100), poor = written(40), worst = written(1);
  EXPECT_LT(poor.size(), best.size());
  EXPECT_LT(worst.size(), poor.size());
  // Out-of-range qualities are clamped to 1 through 100. 0 and -7 must give a file byte-identical
  // to quality 1, and 101 and 1000 one identical to quality 100, which also needs the writer to
  // give the same bytes each time.
  EXPECT_EQ(written(0), worst);
  EXPECT_EQ(written(-7), worst);
  EXPECT_EQ(written(101), best);
  EXPECT_EQ(written(1000), best);
}

// The sampling factors of each component (horizontal in the high nibble, vertical in the low
// one) as the baseline start-of-frame segment declares them, found by walking the segments.
std::vector<int> SamplingFactors(const std::string& jpeg) {
  // Reads past the end give 0 rather than indexing outside the string, so a truncated file ends
  // the walk or yields no factors.
  const auto byte = [&](size_t at) -> size_t { return at < jpeg.size() ? uint8_t(jpeg[at]) : 0; };
  // Offset 2 skips the start-of-image marker, which has no length field.
  size_t at = 2;
  // Each segment's two-byte big-endian length counts itself but not its marker, so the next marker
  // lies 2 + length bytes on; a length of 16 at offset 2 leads to offset 20. The walk stops at
  // marker 0xC0, at a byte that is not 0xFF, or when fewer than four bytes remain.
  while (at + 4 <= jpeg.size() && byte(at) == 0xFF && byte(at + 1) != 0xC0) {
    at += 2 + (byte(at + 2) << 8 | byte(at + 3));
  }
  // Landing on anything but a marker means no baseline frame was found, and the empty result fails
  // the caller's comparison.
  if (byte(at) != 0xFF) return {};
  std::vector<int> factors;
  // In the frame segment, offset 9 holds the component count, and each component takes three bytes
  // (identifier, sampling factors, table). With three components the factors sit at at+11, at+14
  // and at+17.
  for (size_t i = 0; i < byte(at + 9); ++i) factors.push_back(int(byte(at + 11 + 3 * i)));
  return factors;
}

TEST(JpegWriterTest, ChromaKeepsEveryPixelFromQualityNinety) {
  TempFolder temp;
  // 0x22 on luma against 0x11 on both chroma components halves chroma both ways; 0x11 everywhere
  // keeps chroma at full resolution.
  const std::vector<int> halved = {0x22, 0x11, 0x11}, full = {0x11, 0x11, 0x11};
  // Qualities 89 and 90 pin the exact point where the writer switches from halved to full chroma.
  for (const auto& [quality, expected] :
       {std::pair{1, halved}, {50, halved}, {89, halved}, {90, full}, {100, full}}) {
    const FolderItem file(temp / "sampled.jpg");
    ASSERT_TRUE(WriteJpegFile(file, Drawn(33, 17), quality));
    EXPECT_EQ(SamplingFactors(ReadFileBytes(file.Path())), expected) << "quality " << quality;
  }
}

TEST(JpegReaderTest, UnreadableFilesGiveNull) {
  TempFolder temp;
  // The file exists and has a .jpg name but holds no JPEG data.
  temp.WriteFile("text.jpg", "plain text, no picture");
  // A missing file, a folder and non-JPEG content all give a null picture, whereas a nil
  // FolderItem raises NilObjectException, so callers must handle the two differently.
  EXPECT_TRUE(ReadJpegFile(FolderItem(temp / "missing.jpg")).IsNull());
  EXPECT_TRUE(ReadJpegFile(FolderItem(temp.Path())).IsNull()) << "a folder";
  EXPECT_TRUE(ReadJpegFile(FolderItem(temp / "text.jpg")).IsNull());
  EXPECT_THROW(ReadJpegFile(FolderItem()), framework::NilObjectException);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(ExifOrientationTest, FindsTheOrientationAndSurvivesDamage) {
  // sos is a start-of-scan marker whose length of 2 covers only itself; fill holds two 0xFF bytes,
  // which may pad before a marker.
  const Bytes soi = {0xFF, 0xD8}, sos = {0xFF, 0xDA, 0, 2}, fill = {0xFF, 0xFF};
  // An APP1 segment of length 8 (the two length bytes plus six text bytes) that is not Exif, so
  // the parser must skip it although it uses the Exif marker.
  const Bytes xmp = {0xFF, 0xE1, 0, 8, 'h', 't', 't', 'p', ':', '/'};
  Bytes cutSegment = Concat({soi, ExifSegment({.orientation = 6})});
  // Dropping the last 10 bytes leaves the segment's declared length reaching past the data.
  cutSegment.resize(cutSegment.size() - 10);
  Bytes longSegment = Concat({soi, ExifSegment({.orientation = 6})});
  // Byte 5 is the low byte of the Exif segment's length, after the two-byte start-of-image marker
  // and the segment's own two-byte marker.
  longSegment[5] += 1;  // one byte longer than the file holds
  // Lengths that do not even cover the length field itself.
  Bytes lengthZero = Concat({soi, ExifSegment({.orientation = 6})});
  lengthZero[4] = lengthZero[5] = 0;
  Bytes lengthOne = lengthZero;
  lengthOne[5] = 1;

  const struct {
    const char* name;
    Bytes bytes;
    int expected;
  } cases[] = {
      {"little-endian", Concat({soi, ExifSegment({.orientation = 6})}), 6},
      {"big-endian", Concat({soi, ExifSegment({.bigEndian = true, .orientation = 8})}), 8},
      {"after other segments and fill bytes",
       Concat({soi, xmp, fill, ExifSegment({.orientation = 3})}), 3},
      {"none", Concat({soi, sos}), 1},
      {"after the first scan", Concat({soi, sos, ExifSegment({.orientation = 6})}), 1},
      {"no JPEG", ExifSegment({.orientation = 6}), 1},
      {"empty", {}, 1},
      {"IFD offset past the end",
       Concat({soi, ExifSegment({.ifdOffset = 0xFFFFFFF0, .orientation = 6})}), 1},
      {"IFD offset into the header", Concat({soi, ExifSegment({.ifdOffset = 2, .orientation = 6})}),
       1},
      {"IFD offset on the last byte",
       Concat({soi, ExifSegment({.ifdOffset = 25, .orientation = 6})}), 1},
      {"entry count past the end",
       Concat({soi, ExifSegment({.entryCount = 65535, .orientation = 6})}), 6},
      {"no entries", Concat({soi, ExifSegment({.entryCount = 0, .orientation = 6})}), 1},
      {"wrong type", Concat({soi, ExifSegment({.type = 7, .orientation = 6})}), 1},
      {"value out of range", Concat({soi, ExifSegment({.orientation = 9})}), 1},
      {"segment cut short", cutSegment, 1},
      {"segment length past the end", longSegment, 1},
      {"segment length 0", lengthZero, 1},
      {"segment length 1", lengthOne, 1},
  };
  // Every case expecting 1 checks the fallback: missing, misplaced or damaged Exif data reads as
  // orientation 1. The search also ends at the first start of scan and fails without a
  // start-of-image marker. Only values 1 to 8 of the right type count. An entry count of 65535
  // still yields 6, so a count that overruns the data does not by itself hide the orientation
  // entry.
  for (const auto& c : cases) EXPECT_EQ(ExifOrientation(c.bytes), c.expected) << c.name;
}

TEST(JpegReaderTest, ExifOrientationIsAppliedAtFullAndReducedScale) {
  TempFolder temp;
  // Quadrants red, green / blue, white, in whole 8x8 blocks so that they stay clean; sides of
  // four blocks at the least, which the decoder reduces.
  Picture stored(64, 32);
  // The quadrant borders at x = 32 and y = 16 fall on 8-pixel block edges, so each block is one
  // flat colour.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      stored.Row(y)[x] = y < 16 ? (x < 32 ? Rgb(255, 0, 0) : Rgb(0, 255, 0))
                                : (x < 32 ? Rgb(0, 0, 255) : Rgb(255, 255, 255));
  const FolderItem plain(temp / "plain.jpg");
  ASSERT_TRUE(WriteJpegFile(plain, stored, 100));
  const std::string plainText = ReadFileBytes(plain.Path());
  const Bytes plainBytes(plainText.begin(), plainText.end());

  const uint32_t r = Rgb(255, 0, 0), g = Rgb(0, 255, 0), b = Rgb(0, 0, 255), w = Rgb(255, 255, 255);
  // What the upright picture shows top-left and top-right.
  const struct {
    unsigned orientation;
    uint32_t topLeft, topRight;
  } cases[] = {{1, r, g}, {2, g, r}, {3, w, b}, {4, b, w},
               {5, r, b}, {6, b, r}, {7, w, g}, {8, g, w}};
  // Divisor 1 reads at full scale with no hint; divisor 4 installs a hint asking for a quarter of
  // each upright side.
  for (const int divisor : {1, 4}) {
    // A caller that wants a quarter of each upright side gets the quarter scale.
    std::optional<framework::ScopedSizeHint> hint;
    if (divisor > 1) {
      // The callback receives the upright size. For orientation 6 it gets 32x64 and asks for 8x16.
      hint.emplace([divisor](framework::PictureSize upright) {
        return framework::PictureSize{upright.Width / divisor, upright.Height / divisor};
      });
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", 1/" << divisor);
      // Byte order alternates with parity (orientation 6 big-endian, 5 little-endian), so both
      // Exif byte orders are read.
      const Bytes tagged = WithSegments(
          plainBytes,
          ExifSegment({.bigEndian = c.orientation % 2 == 0, .orientation = c.orientation}));
      const auto path = temp.WriteFile("tagged.jpg", std::string(tagged.begin(), tagged.end()));
      const Picture upright = ReadJpegFile(FolderItem(path));
      ASSERT_FALSE(upright.IsNull());
      // Orientations 5 to 8 transpose the stored 64x32 picture into an upright 32x64 one.
      const bool turned = c.orientation >= 5;
      const framework::PictureSize full{turned ? 32 : 64, turned ? 64 : 32};
      // FullSize reports the upright size before reduction, while Width and Height give the
      // reduced one; 64x32 at divisor 4 reads as 16x8.
      EXPECT_EQ(upright.FullSize(), full);
      EXPECT_EQ(upright.Width(), full.Width / divisor);
      EXPECT_EQ(upright.Height(), full.Height / divisor);
      // Corner colours come from the inside of flat blocks and may differ by 2 per channel after
      // compression.
      EXPECT_LE(orvessa::test::ChannelDifference(upright.Row(0)[0], c.topLeft), 2);
      EXPECT_LE(orvessa::test::ChannelDifference(upright.Row(0)[upright.Width() - 1], c.topRight),
                2);
    }
  }
}

TEST(JpegReaderTest, TheOrientationBehindLongSegmentsIsFoundAndALargeFileReadsWhole) {
  TempFolder temp;
  // Noise at quality 100: a file many times larger than one read of the decoder.
  Picture noise(400, 240);
  // A linear congruential sequence fills each whole 32-bit word, so the picture barely compresses
  // and the file is large.
  uint32_t state = 7;
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width(); ++x)
      noise.Row(y)[x] = (state = state * 1664525 + 1013904223);
  const FolderItem plain(temp / "plain.jpg");
  ASSERT_TRUE(WriteJpegFile(plain, noise, 100));
  const std::string plainText = ReadFileBytes(plain.Path());
  // 300 << 10 is 307200 bytes.
  ASSERT_GT(plainText.size(), size_t{300} << 10);
  // Decoding the whole file from memory gives the reference that the file reader, reading in
  // pieces, must match.
  const Picture whole = framework::ReadJpeg(Bytes(plainText.begin(), plainText.end()));
  EXPECT_TRUE(orvessa::test::SamePixels(ReadJpegFile(plain), whole));

  // Two APP2 segments of the largest length, then the orientation: over 128 kB of header.
  Bytes segments;
  for (int i = 0; i < 2; ++i) {
    // Marker 0xFFE2 with length 0xFFFF = 65535, the largest a segment can declare. The length
    // counts its own two bytes, so 65533 payload bytes follow.
    segments.insert(segments.end(), {0xFF, 0xE2, 0xFF, 0xFF});
    segments.insert(segments.end(), 65533, uint8_t(i));
  }
  const Bytes exif = ExifSegment({.orientation = 6});
  // Two segments of 4 + 65533 = 65537 bytes make 131074 bytes before the Exif segment, past 128 kB
  // (131072).
  segments.insert(segments.end(), exif.begin(), exif.end());
  const Bytes tagged = WithSegments(Bytes(plainText.begin(), plainText.end()), segments);
  const auto path = temp.WriteFile("tagged.jpg", std::string(tagged.begin(), tagged.end()));
  // Divisor 2 checks that a reduced read also finds the orientation behind the long segments.
  for (const int divisor : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "1/" << divisor);
    framework::ScopedSizeHint hint([divisor](framework::PictureSize upright) {
      return std::optional(
          framework::PictureSize{upright.Width / divisor, upright.Height / divisor});
    });
    const Picture upright = ReadJpegFile(FolderItem(path));
    ASSERT_FALSE(upright.IsNull());
    // Orientation 6 turns the stored 400x240 into an upright 240x400, read as 120x200 at divisor
    // 2.
    EXPECT_EQ(upright.FullSize(), (framework::PictureSize{240, 400}));
    EXPECT_EQ(upright.Width(), 240 / divisor);
    EXPECT_EQ(upright.Height(), 400 / divisor);
  }
}

TEST(JpegReaderTest, DamagedExifLeavesThePictureAsStored) {
  TempFolder temp;
  const FolderItem plain(temp / "plain.jpg");
  ASSERT_TRUE(WriteJpegFile(plain, Drawn(24, 10), 90));
  const std::string text = ReadFileBytes(plain.Path());
  // The IFD offset points far past the data, so the orientation must be ignored.
  const Bytes damaged = WithSegments(Bytes(text.begin(), text.end()),
                                     ExifSegment({.ifdOffset = 0xFFFFFFF0, .orientation = 6}));
  const auto path = temp.WriteFile("damaged.jpg", std::string(damaged.begin(), damaged.end()));
  const Picture read = ReadJpegFile(FolderItem(path));
  ASSERT_FALSE(read.IsNull());
  // The stored 24x10 size is kept, so nothing was turned.
  EXPECT_EQ(read.Width(), 24);
  EXPECT_EQ(read.Height(), 10);
}

TEST(JpegOperationTableTest, JpegOperationsAreFoundBySignature) {
  // Fills the shared table first, and each entry is checked non-empty before it is called.
  FillOperationTable();
  TempFolder temp;
  const FolderItem file(temp / "table.jpg");
  ASSERT_TRUE(Operations().SaveAsJPEGMBS);
  ASSERT_TRUE(Operations().OpenAsJPEGMBS);
  // The table's entries reach the JPEG writer and reader: the 6-pixel-wide picture reads back 6
  // wide.
  ASSERT_TRUE(Operations().SaveAsJPEGMBS(file, Drawn(6, 4), 60));
  EXPECT_EQ(Operations().OpenAsJPEGMBS(file).Width(), 6);
  // A file in a folder that does not exist and a nil FolderItem both make saving return false
  // rather than raise.
  EXPECT_FALSE(Operations().SaveAsJPEGMBS(FolderItem(temp / "missing/x.jpg"), Drawn(6, 4), 60));
  EXPECT_FALSE(Operations().SaveAsJPEGMBS(FolderItem(), Drawn(6, 4), 60)) << "a nil file";
}

}  // namespace
}  // namespace orvessa::kit

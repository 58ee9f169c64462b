/*
 * Tests that TiffWriter, driven through Create, then Pict, then WriteRGB, writes files that read
 * back correctly. Pixels must survive a round trip through the project's TIFF reader. The file
 * must be a single 8-bit RGB page, deflate-compressed with the horizontal predictor, that libtiff
 * itself can decode. Each strip must inflate to only its own rows. A write that runs out of file
 * room must fail and leave nothing, and a failed Create, a missing or null picture, or a writer
 * dropped before writing must leave an earlier file of the same name as it was. The last test
 * reaches the same writer and reader through the operation table.
 */
#include "kit/tiff/tiff_writer.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include "kit/operation_table.h"
#include "kit/tiff/tiff_reader.h"
#include "support/file_size_limit.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace orvessa::kit {
namespace {

using framework::FolderItem;
using framework::Picture;
using orvessa::test::ReadFileBytes;
using orvessa::test::SamePixels;
using orvessa::test::TempFolder;
using orvessa::test::TreeEntries;

// Each pixel is computed from its coordinates, so neighbouring pixels and rows differ. The uint8_t
// casts wrap modulo 256: at x=40, y=1 red is 40*7+1 = 281, stored as 25.
Picture DrawnPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.Row(y)[x] =
          framework::Rgb(static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 3),
                         static_cast<uint8_t>((x ^ y) * 29));
    }
  }
  return picture;
}

// Follows the writer's required call order. A failed Create returns false at once, without calling
// Pict or WriteRGB.
bool Write(const std::filesystem::path& path, const Picture& picture) {
  TiffWriter writer;
  if (!writer.Create(FolderItem(path))) return false;
  writer.Pict(picture);
  return writer.WriteRGB();
}

TEST(TiffWriterTest, RoundTripGivesIdenticalPixels) {
  TempFolder temp;
  // The sizes run from a single pixel, through odd widths and heights, to 2000x300, which takes
  // several strips. Every size is written under the same name, so each round replaces the previous
  // file.
  for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {257, 129}, {2000, 300}}) {
    const auto path = temp / "round trip.tiff";
    const Picture picture = DrawnPicture(width, height);
    ASSERT_TRUE(Write(path, picture)) << width << "x" << height;
    EXPECT_TRUE(SamePixels(picture, ReadTiffFile(FolderItem(path), false)))
        << width << "x" << height;
    EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{"round trip.tiff"})
        << "no temporary left behind";
  }
}

TEST(TiffWriterTest, WritesOnePageOfEightBitRgbSamplesThatLibtiffReads) {
  TempFolder temp;
  const auto path = temp / "out.tiff";
  ASSERT_TRUE(Write(path, DrawnPicture(257, 129)));
  std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(path.c_str(), "r"), &TIFFClose);
  ASSERT_TRUE(tif);
  // Set to zero first, so a tag that TIFFGetField cannot find reads as 0 and fails its expectation
  // instead of comparing garbage.
  uint16_t samples = 0, bits = 0, photometric = 0, compression = 0, predictor = 0;
  TIFFGetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetField(tif.get(), TIFFTAG_COMPRESSION, &compression);
  TIFFGetField(tif.get(), TIFFTAG_PREDICTOR, &predictor);
  EXPECT_EQ(samples, 3);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
  EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
  EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
  EXPECT_EQ(TIFFNumberOfDirectories(tif.get()), 1u);
  // libtiff's own reader, not ours, decodes the last pixel.
  ASSERT_EQ(TIFFNumberOfStrips(tif.get()), 1u) << "a small picture fits one strip";
  // TIFFStripSize is the decoded size of a full strip. With -1, TIFFReadEncodedStrip decodes all
  // of strip 0 and returns the byte count: 257*129*3 = 99459.
  std::vector<uint8_t> strip(TIFFStripSize(tif.get()));
  ASSERT_EQ(TIFFReadEncodedStrip(tif.get(), 0, strip.data(), -1), 257 * 129 * 3);
  // Samples are stored as red, green, blue in row order, so the pixel at row 128, column 256 fills
  // the last three bytes. Its red is (256*7+128) mod 256 = 128.
  const uint32_t last = DrawnPicture(257, 129).Row(128)[256];
  EXPECT_EQ(strip[strip.size() - 3], framework::Red(last));
  EXPECT_EQ(strip[strip.size() - 2], framework::Green(last));
  EXPECT_EQ(strip[strip.size() - 1], framework::Blue(last));
}

// Pictures of several strips of 43 rows, the last of them a single row, one row short or as tall
// as the rest: every strip must inflate to exactly the rows it holds, not to a whole strip.
TEST(TiffWriterTest, EveryStripHoldsExactlyItsOwnRows) {
  TempFolder temp;
  // With 43 rows a strip, these heights give a last strip of 1 row (259 = 6*43+1), 42 rows (300),
  // and a full 43 rows (301).
  for (const auto& [width, height] : {std::pair{2000, 259}, {2000, 300}, {2000, 301}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const auto path = temp / "strips.tiff";
    ASSERT_TRUE(Write(path, DrawnPicture(width, height)));
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(path.c_str(), "r"), &TIFFClose);
    ASSERT_TRUE(tif);
    uint32_t rowsPerStrip = 0;
    ASSERT_TRUE(TIFFGetField(tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip));
    const uint32_t strips = TIFFNumberOfStrips(tif.get());
    // The strip count must be the ceiling of height over rows per strip: for 259 rows, (259+42)/43
    // = 7.
    ASSERT_EQ(strips, (uint32_t(height) + rowsPerStrip - 1) / rowsPerStrip);
    ASSERT_GT(strips, 1u);
    const size_t rowBytes = size_t(width) * 3;
    for (uint32_t s = 0; s < strips; ++s) {
      uint64_t* counts = nullptr;
      // libtiff keeps this array of compressed sizes. The entry for strip s is exactly the number
      // of bytes read raw below.
      ASSERT_TRUE(TIFFGetField(tif.get(), TIFFTAG_STRIPBYTECOUNTS, &counts));
      std::vector<uint8_t> raw(counts[s]);
      ASSERT_EQ(TIFFReadRawStrip(tif.get(), s, raw.data(), tmsize_t(raw.size())),
                tmsize_t(raw.size()));
      // One byte more than a whole strip, to see a strip that holds more than its rows.
      std::vector<uint8_t> inflated(rowBytes * rowsPerStrip + 1);
      uLongf size = inflated.size();
      // An Adobe-deflate strip is a zlib stream, so uncompress inflates it directly. The predictor
      // changes the values of the bytes but not their count, so only the size is checked.
      ASSERT_EQ(uncompress(inflated.data(), &size, raw.data(), raw.size()), Z_OK) << "strip " << s;
      // A strip holds a full strip of rows, or whatever is left for the last one: at 259 rows,
      // strip 6 holds min(43, 259-258) = 1 row, which is 6000 bytes.
      const uint32_t rows = std::min(rowsPerStrip, uint32_t(height) - s * rowsPerStrip);
      EXPECT_EQ(size, rowBytes * rows) << "strip " << s;
    }
  }
}

// A file that can grow only so far, as on a full disk: the strips, the last of them or the
// directory written last do not fit. Whichever write of libtiff's fails, the write fails, and
// nothing is left behind.
TEST(TiffWriterTest, AWriteThatFailsAnywhereFailsWhole) {
  TempFolder temp;
  // Noise, so that each strip takes about as much room compressed as it holds.
  Picture picture(2000, 300);
  // A linear congruential sequence that wraps modulo 2^32. Its top 24 bits become the colour, and
  // the alpha byte is forced to 0xff. The same seed gives the same picture, and so the same file
  // size, on every write.
  uint32_t state = 1;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      state = state * 1664525u + 1013904223u;
      picture.Row(y)[x] = 0xff000000u | state >> 8;
    }
  }
  // An unlimited write measures the finished size. The file is then removed so the tree starts
  // empty for the checks below.
  ASSERT_TRUE(Write(temp / "whole.tiff", picture));
  const auto whole = static_cast<rlim_t>(std::filesystem::file_size(temp / "whole.tiff"));
  std::filesystem::remove(temp / "whole.tiff");
  // 4096 bytes cuts the write early among the strips, whole - 2000 cuts it near the end, and whole
  // - 1 is one byte short of the finished file.
  for (const rlim_t limit : {rlim_t{4096}, whole - 2000, whole - 1}) {
    SCOPED_TRACE(testing::Message() << limit << " of " << whole << " bytes");
    {
      const orvessa::test::FileSizeLimit cut(limit);
      EXPECT_FALSE(Write(temp / "cut.tiff", picture));
    }
    EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{});
  }
}

TEST(TiffWriterTest, AWriteAfterAFailedCreateFails) {
  TempFolder temp;
  TiffWriter writer;
  // An empty item and a path inside a folder that does not exist must both fail. The writer is
  // then left with nothing to write into.
  EXPECT_FALSE(writer.Create(FolderItem()));
  EXPECT_FALSE(writer.Create(FolderItem(temp / "missing folder/out.tiff")));
  writer.Pict(DrawnPicture(3, 2));
  EXPECT_FALSE(writer.WriteRGB()) << "nothing was created to write into";
  EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{});
}

TEST(TiffWriterTest, AnObjectWithoutAPictureWritesNothingAndKeepsTheEarlierFile) {
  TempFolder temp;
  const std::string earlier = "an earlier file of this name";
  // The file already exists before any writer is created. Each writer below runs Create over it,
  // so Create on its own must not truncate or replace it.
  const auto path = temp.WriteFile("out.tiff", earlier);
  {
    TiffWriter writer;
    ASSERT_TRUE(writer.Create(FolderItem(path)));
    EXPECT_FALSE(writer.WriteRGB()) << "no picture was set";
  }
  {
    TiffWriter writer;
    ASSERT_TRUE(writer.Create(FolderItem(path)));
    // A default-constructed Picture is the null picture.
    writer.Pict(Picture());
    EXPECT_FALSE(writer.WriteRGB()) << "a null picture";
  }
  {
    TiffWriter writer;
    ASSERT_TRUE(writer.Create(FolderItem(path)));
    writer.Pict(DrawnPicture(3, 2));
    // Dropped before the write.
  }
  EXPECT_EQ(ReadFileBytes(path), earlier);
  EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{"out.tiff"});
}

TEST(TiffWriterTest, TheOperationTableReachesTheTiffReaderAndWriter) {
  // Fills the process-wide table that Operations() returns. Without this, the table's entries
  // checked below would not be set.
  FillOperationTable();
  TempFolder temp;
  const auto path = temp / "table.tiff";
  const auto writer = Operations().NewTiffPictureMBS();
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->Create(FolderItem(path)));
  writer->Pict(DrawnPicture(3, 2));
  ASSERT_TRUE(writer->WriteRGB());
  EXPECT_TRUE(SamePixels(DrawnPicture(3, 2), Operations().OpenAsTiffMBS(FolderItem(path), false)));
}

}  // namespace
}  // namespace orvessa::kit

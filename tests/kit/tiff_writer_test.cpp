#include "kit/tiff/tiff_writer.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include "kit/operation_table.h"
#include "kit/tiff/tiff_reader.h"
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

bool Write(const std::filesystem::path& path, const Picture& picture) {
  TiffWriter writer;
  if (!writer.Create(FolderItem(path))) return false;
  writer.Pict(picture);
  return writer.WriteRGB();
}

TEST(TiffWriterTest, RoundTripGivesIdenticalPixels) {
  TempFolder temp;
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
  std::vector<uint8_t> strip(TIFFStripSize(tif.get()));
  ASSERT_EQ(TIFFReadEncodedStrip(tif.get(), 0, strip.data(), -1), 257 * 129 * 3);
  const uint32_t last = DrawnPicture(257, 129).Row(128)[256];
  EXPECT_EQ(strip[strip.size() - 3], framework::Red(last));
  EXPECT_EQ(strip[strip.size() - 2], framework::Green(last));
  EXPECT_EQ(strip[strip.size() - 1], framework::Blue(last));
}

TEST(TiffWriterTest, AWriteAfterAFailedCreateFails) {
  TempFolder temp;
  TiffWriter writer;
  EXPECT_FALSE(writer.Create(FolderItem()));
  EXPECT_FALSE(writer.Create(FolderItem(temp / "missing folder/out.tiff")));
  writer.Pict(DrawnPicture(3, 2));
  EXPECT_FALSE(writer.WriteRGB()) << "nothing was created to write into";
  EXPECT_EQ(TreeEntries(temp.Path()), std::vector<std::string>{});
}

TEST(TiffWriterTest, AnObjectWithoutAPictureWritesNothingAndKeepsTheEarlierFile) {
  TempFolder temp;
  const std::string earlier = "an earlier file of this name";
  const auto path = temp.WriteFile("out.tiff", earlier);
  {
    TiffWriter writer;
    ASSERT_TRUE(writer.Create(FolderItem(path)));
    EXPECT_FALSE(writer.WriteRGB()) << "no picture was set";
  }
  {
    TiffWriter writer;
    ASSERT_TRUE(writer.Create(FolderItem(path)));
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

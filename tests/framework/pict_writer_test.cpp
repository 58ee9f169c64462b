#include "framework/pict/pict_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace orvessa::framework {
namespace {

// A band as its DirectBitsRect header gives it: the rowBytes word with its flags, and bounds.
struct Band {
  int rowBytesWord;
  int left;
  int right;
  bool operator==(const Band&) const = default;
};

void PrintTo(const Band& band, std::ostream* out) {
  *out << std::hex << "{0x" << band.rowBytesWord << std::dec << ", " << band.left << ", "
       << band.right << "}";
}

int Word(const std::string& bytes, size_t at) {
  return (uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1]);
}

// The bands of a file of one flat colour, whose packed rows cannot hold a band's opcode and
// base address.
std::vector<Band> Bands(const std::string& file) {
  static const std::string kBandStart("\x00\x9a\x00\x00\x00\xff", 6);
  std::vector<Band> bands;
  for (size_t at = file.find(kBandStart); at != std::string::npos;
       at = file.find(kBandStart, at + 1)) {
    bands.push_back({Word(file, at + 6), Word(file, at + 10), Word(file, at + 14)});
  }
  return bands;
}

// rowBytes holds two flags above 14 bits of length, so wide pictures go in bands; rows of 201
// to 250 bytes, whose length some readers take as a word and others as a byte, are padded past
// 250 bytes so that every reader takes it as a word.
TEST(PictWriterTest, BandsGiveEveryReaderTheSameRowLengths) {
  const struct {
    int width;
    std::vector<Band> bands;
  } cases[] = {
      {50, {{0x8000 | 200, 0, 50}}},
      {51, {{0x8000 | 252, 0, 51}}},
      {62, {{0x8000 | 252, 0, 62}}},
      {63, {{0x8000 | 252, 0, 63}}},
      {64, {{0x8000 | 256, 0, 64}}},
      {8200, {{0x8000 | 16380, 0, 4095}, {0x8000 | 16380, 4095, 8190}, {0x8000 | 40, 8190, 8200}}},
  };
  test::TempFolder folder;
  for (const auto& c : cases) {
    Picture picture(c.width, 2);
    picture.Image().fill(Rgb(255, 255, 255));
    const auto file = folder / "band.pct";
    ASSERT_TRUE(WritePict(picture, file));
    EXPECT_EQ(Bands(test::ReadFileBytes(file)), c.bands) << c.width;
  }
}

}  // namespace
}  // namespace orvessa::framework

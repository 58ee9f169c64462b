#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "framework/jpeg/jpeg_decoder.h"
#include "framework/pict/packbits.h"
#include "framework/pict/pict_pixmap.h"
#include "framework/pict/pict_reader.h"
#include "support/test_pictures.h"

namespace orvessa::framework {
namespace {

using test::PictureFromRows;
using test::SamePixels;

constexpr uint32_t R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, W = 0xffffffff, K = 0xff000000;

std::string Be16(int value) {
  return {char(value >> 8), char(value)};
}
std::string Be32(uint32_t value) {
  return Be16(int(value >> 16)) + Be16(int(value & 0xffff));
}
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += char(v);
  return out;
}

struct Rect {
  int top, left, bottom, right;
  std::string Encode() const { return Be16(top) + Be16(left) + Be16(bottom) + Be16(right); }
};

std::string PadToEven(std::string opcodes) {
  if (opcodes.size() % 2) opcodes += '\0';
  return opcodes;
}

// A version 2 picture: the 512-byte header, an extended header at 72 dpi, the opcodes (each
// already word-aligned), the end.
std::string PictV2(Rect frame, const std::string& opcodes, bool withFileHeader = true,
                   Rect source = {0, 0, 0, 0}) {
  if (source.bottom == 0) source = frame;
  return (withFileHeader ? std::string(512, '\0') : std::string()) + Be16(0) + frame.Encode() +
         Be16(0x0011) + Be16(0x02ff) + Be16(0x0c00) + Be16(0xfffe) + Be16(0) + Be32(72 << 16) +
         Be32(72 << 16) + source.Encode() + Be32(0) + opcodes + Be16(0x00ff);
}

std::string PictV1(Rect frame, const std::string& opcodes) {
  return std::string(512, '\0') + Be16(0) + frame.Encode() + Bytes({0x11, 0x01}) + opcodes +
         Bytes({0xff});
}

std::string PixMapFields(int rowBytes, Rect bounds, int packType, int pixelSize, int cmpCount) {
  return Be16(rowBytes | 0x8000) + bounds.Encode() + Be16(0) + Be16(packType) + Be32(0) +
         Be32(72 << 16) + Be32(72 << 16) + Be16(pixelSize >= 16 ? 16 : 0) + Be16(pixelSize) +
         Be16(cmpCount) + Be16(pixelSize >= 16 ? 8 : pixelSize) + Be32(0) + Be32(0) + Be32(0);
}

std::string ColourTable(const std::vector<uint32_t>& colours, bool device = false) {
  std::string table = Be32(0) + Be16(device ? 0x8000 : 0) + Be16(int(colours.size()) - 1);
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t c = colours[i];
    table += Be16(device ? 0x7777 : int(i)) + Be16(int((c >> 16) & 0xff) * 0x101) +
             Be16(int((c >> 8) & 0xff) * 0x101) + Be16(int(c & 0xff) * 0x101);
  }
  return table;
}

// A colour table of 16-bit entries given as they are stored.
std::string WideColourTable(std::initializer_list<std::array<int, 3>> entries) {
  std::string table = Be32(0) + Be16(0) + Be16(int(entries.size()) - 1);
  int index = 0;
  for (const auto& [red, green, blue] : entries) {
    table += Be16(index++) + Be16(red) + Be16(green) + Be16(blue);
  }
  return table;
}

// One row of runs of colours, each run (length, colour).
Picture Runs(std::initializer_list<std::pair<int, uint32_t>> runs) {
  int width = 0;
  for (const auto& run : runs) width += run.first;
  Picture picture(width, 1);
  uint32_t* out = picture.Row(0);
  for (const auto& [length, colour] : runs) out = std::fill_n(out, length, colour);
  return picture;
}

Picture Filled(int width, int height, uint32_t colour) {
  Picture picture(width, height);
  picture.Image().fill(colour);
  return picture;
}

std::string Region(Rect box) {
  return Be16(10) + box.Encode();
}

std::string Place(Rect source, Rect destination) {
  return source.Encode() + destination.Encode() + Be16(0);
}

// A DirectBitsRect (or, with a region, DirectBitsRgn) of one PixMap.
std::string DirectBits(Rect bounds, int rowBytes, int packType, int pixelSize, int cmpCount,
                       const std::string& rows, Rect destination = {0, 0, 0, 0},
                       const std::string& region = "") {
  if (destination.bottom == 0) destination = bounds;
  return PadToEven(Be16(region.empty() ? 0x9a : 0x9b) + Be32(0xff) +
                   PixMapFields(rowBytes, bounds, packType, pixelSize, cmpCount) +
                   Place(bounds, destination) + region + rows);
}

std::string WithoutEnd(const std::string& file) {
  return file.substr(0, file.size() - 2);
}

Picture Read(const std::string& bytes) {
  return ReadPict(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

struct ReadCase {
  const char* name;
  std::string file;
  Picture expected;
};

class PictReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PictReadTest, GivesExactPixels) {
  EXPECT_TRUE(SamePixels(GetParam().expected, Read(GetParam().file)));
}

std::vector<ReadCase> ReadCases() {
  const Rect line4{0, 0, 1, 4};
  const Rect line2{0, 0, 1, 2};
  const uint32_t c1 = Rgb(0x10, 0x30, 0x50), c2 = Rgb(0x20, 0x40, 0x60);
  const std::string skipped =
      Be16(0x00a1) + Be16(100) + Be16(3) + "abc" + '\0' +  // long comment, odd length
      Be16(0x0001) + Region({0, 0, 1, 2}) +                // clip region
      Be16(0x001a) + Be16(1) + Be16(2) + Be16(3) +         // RGB foreground colour
      PadToEven(Be16(0x0029) + Bytes({5, 3}) + "xyz") +    // text, odd length
      Be16(0x0012) + Be16(2) + std::string(8, '\0') + std::string(6, '\x11') +  // dithered pattern
      Be16(0x0070) + Be16(10) + Rect{0, 0, 1, 1}.Encode() +                     // polygon
      Be16(0x0200) + Be32(0) +            // reserved, fixed at 4 bytes
      Be16(0x8010) +                      // reserved, no data
      Be16(0x8300) + Be32(2) + Be16(0) +  // reserved, long length
      Be16(0x00d0) + Be32(2) + Be16(0) +  // reserved, long length
      Be16(0x00a2) + Be16(2) + Be16(0);   // reserved, word length
  const std::string planarRow = Bytes({7, 5, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
  return {
      {"V1BitsRectBitMap",
       PictV1({0, 0, 2, 3}, Bytes({0x90}) + Be16(2) + Rect{0, 0, 2, 3}.Encode() +
                                Place({0, 0, 2, 3}, {0, 0, 2, 3}) + Bytes({0xa0, 0, 0x40, 0})),
       PictureFromRows({{K, W, K}, {W, K, W}})},
      {"V1PackBitsRectBitMapAfterSkippedOpcodes",
       PictV1({0, 0, 2, 3}, Bytes({0x01}) + Region({0, 0, 2, 3}) + Bytes({0xa0, 0, 1}) +
                                Bytes({0x98}) + Be16(8) + Rect{0, 0, 2, 3}.Encode() +
                                Place({0, 0, 2, 3}, {0, 0, 2, 3}) + Bytes({2, 0xf9, 0xe0}) +
                                Bytes({9, 7, 0x40, 0, 0, 0, 0, 0, 0, 0})),
       PictureFromRows({{K, K, K}, {W, K, W}})},
      {"PackBitsRectIndexedPlacedRightOfWhite",
       PictV2({0, 0, 1, 6},
              PadToEven(Be16(0x98) + PixMapFields(8, line4, 0, 8, 1) + ColourTable({R, G, B}) +
                        Place(line4, {0, 2, 1, 6}) + Bytes({9, 7, 2, 1, 0, 5, 0, 0, 0, 0}))),
       PictureFromRows({{W, W, B, G, R, K}})},
      {"BitsRectFourBitIsNeverPacked",
       PictV2(line2,
              PadToEven(Be16(0x90) + PixMapFields(8, line2, 0, 4, 1) + ColourTable({R, G}, true) +
                        Place(line2, line2) + Bytes({0x10, 0, 0, 0, 0, 0, 0, 0}))),
       PictureFromRows({{G, R}})},
      {"PackBitsRegionTwoBitClippedToRegion",
       PictV2(line4, PadToEven(Be16(0x99) + PixMapFields(2, line4, 0, 2, 1) +
                               ColourTable({R, G, B, K}, true) + Place(line4, line4) +
                               Region({0, 1, 1, 3}) + Bytes({0x1b, 0}))),
       PictureFromRows({{W, G, B, W}})},
      {"Direct16PackedByWords",
       PictV2(line4, DirectBits(line4, 8, 0, 16, 3,
                                Bytes({8, 0xff, 0x7c, 0x00, 0x01, 0x03, 0xe0, 0x00, 0x1f}))),
       PictureFromRows({{R, R, G, B}})},
      {"Direct16Unpacked",
       PictV2({0, 0, 1, 1}, DirectBits({0, 0, 1, 1}, 2, 1, 16, 3, Be16(0x4210))),
       PictureFromRows({{Rgb(132, 132, 132)}})},
      {"Direct32PackedByComponent", PictV2(line2, DirectBits(line2, 8, 4, 32, 3, planarRow)),
       PictureFromRows({{c1, c2}})},
      {"Direct32RegionWithAlphaPlane",
       PictV2(line2, DirectBits(line2, 8, 0, 32, 4,
                                Bytes({9, 0xff, 0xff, 5, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}),
                                line2, Region(line2))),
       PictureFromRows({{c1, c2}})},
      {"Direct32Unpacked",
       PictV2(line2,
              DirectBits(line2, 8, 1, 32, 3, Bytes({0, 0x10, 0x30, 0x50, 0, 0x20, 0x40, 0x60}))),
       PictureFromRows({{c1, c2}})},
      {"Direct32WithoutPadByte",
       PictV2(line2, DirectBits(line2, 8, 2, 32, 3, Bytes({0x10, 0x30, 0x50, 0x20, 0x40, 0x60}))),
       PictureFromRows({{c1, c2}})},
      {"Direct32ShortRowStoredUnpacked",
       PictV2({0, 0, 1, 1}, DirectBits({0, 0, 1, 1}, 4, 4, 32, 3, Bytes({0, 0x10, 0x30, 0x50}))),
       PictureFromRows({{c1}})},
      {"Direct32LongRowHasWordCount",
       PictV2({0, 0, 1, 70}, DirectBits({0, 0, 1, 70}, 280, 4, 32, 3,
                                        Be16(6) + Bytes({0xbb, 0x10, 0xbb, 0x30, 0xbb, 0x50}))),
       Filled(70, 1, Rgb(0x10, 0x30, 0x50))},
      {"SourceScaledToDestination",
       PictV2({0, 0, 2, 4}, DirectBits(line2, 8, 4, 32, 3, planarRow, {0, 0, 2, 4})),
       PictureFromRows({{c1, c1, c2, c2}, {c1, c1, c2, c2}})},
      // Two rows and two columns over three: each source row and column shows from the first
      // destination row or column at or after where it starts, so the first takes two of three.
      {"SourceStretchedUnevenly",
       PictV2(
           {0, 0, 3, 3},
           DirectBits({0, 0, 2, 2}, 8, 4, 32, 3,
                      planarRow + Bytes({7, 5, 0x20, 0x10, 0x40, 0x30, 0x60, 0x50}), {0, 0, 3, 3})),
       PictureFromRows({{c1, c1, c2}, {c1, c1, c2}, {c2, c2, c1}})},
      {"SkippedOpcodesOfEveryKind",
       PictV2(line2, skipped + DirectBits(line2, 8, 4, 32, 3, planarRow)),
       PictureFromRows({{c1, c2}})},
      {"WithoutFileHeader", PictV2(line2, DirectBits(line2, 8, 4, 32, 3, planarRow), false),
       PictureFromRows({{c1, c2}})},
      {"ExtendedHeaderSourceIsTheFrame",
       PictV2({0, 0, 1, 1}, DirectBits(line2, 8, 4, 32, 3, planarRow), true, line2),
       PictureFromRows({{c1, c2}})},
      {"PaletteEntriesRoundedToEightBits",
       PictV2({0, 0, 1, 1}, PadToEven(Be16(0x90) + PixMapFields(2, {0, 0, 1, 1}, 0, 8, 1) +
                                      WideColourTable({{0x01ff, 0xff00, 0x8080}}) +
                                      Place({0, 0, 1, 1}, {0, 0, 1, 1}) + Bytes({0, 0}))),
       PictureFromRows({{Rgb(2, 254, 128)}})},
  };
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PictReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Writers disagree on where a packed row's length turns from a byte into a word, and on whether
// rows under 8 bytes are packed: where the documented reading cuts a row short or leaves a
// reserved opcode after the rows, the file is read the other way.
TEST(PictReadTest, RowsAreReadAnotherWayWhereTheDocumentedOneCannotBeRight) {
  const Rect wide{0, 0, 1, 210};
  const std::string palette = ColourTable({K, R, G});
  const Rect colour63{0, 0, 1, 63};
  const uint32_t c = Rgb(0x10, 0x30, 0x50);
  const struct {
    const char* name;
    std::string file;
    Picture expected;
  } cases[] = {
      {"210-byte indexed rows counted in words",
       PictV2(wide, PadToEven(Be16(0x98) + PixMapFields(210, wide, 0, 8, 1) + palette +
                              Place(wide, wide) + Be16(4) + Bytes({0x98, 1, 0x98, 2}))),
       Runs({{105, R}, {105, G}})},
      {"210-byte indexed rows counted in bytes",
       PictV2(wide, PadToEven(Be16(0x98) + PixMapFields(210, wide, 0, 8, 1) + palette +
                              Place(wide, wide) + Bytes({4, 0x98, 1, 0x98, 2}))),
       Runs({{105, R}, {105, G}})},
      {"252-byte planes counted in bytes",
       PictV2(colour63,
              DirectBits(colour63, 252, 4, 32, 3, Bytes({6, 0xc2, 0x10, 0xc2, 0x30, 0xc2, 0x50}))),
       Filled(63, 1, c)},
      {"4-byte planes packed",
       PictV2({0, 0, 2, 1}, DirectBits({0, 0, 2, 1}, 4, 4, 32, 3,
                                       Bytes({4, 2, 0x10, 0x30, 0x50, 4, 2, 0x10, 0x30, 0x50}))),
       Filled(1, 2, c)},
      {"4-byte pixels unpacked",
       PictV2({0, 0, 2, 1}, DirectBits({0, 0, 2, 1}, 4, 4, 32, 3,
                                       Bytes({0, 0x10, 0x30, 0x50, 0, 0x10, 0x30, 0x50}))),
       Filled(1, 2, c)},
      {"1-byte indexed rows packed",
       PictV2({0, 0, 1, 1},
              PadToEven(Be16(0x98) + PixMapFields(1, {0, 0, 1, 1}, 0, 8, 1) + palette +
                        Place({0, 0, 1, 1}, {0, 0, 1, 1}) + Bytes({2, 0, 2}))),
       PictureFromRows({{G}})},
  };
  for (const auto& c : cases) EXPECT_TRUE(SamePixels(c.expected, Read(c.file))) << c.name;
}

// A 250-byte row whose first bytes read as a byte length make it whole, and whose word length
// would take the comment after it into a whole row of no-operations and runs: the byte length,
// as documented for rows of up to 250 bytes, is read, and so long a length is no row's.
TEST(PictReadTest, RowsOf250BytesAreCountedInBytesWhenBothWouldDo) {
  const Rect line{0, 0, 1, 250};
  std::vector<uint32_t> colours(256, K);
  colours[0x80] = R;
  colours[0x7e] = G;
  // As bytes: length 4, then 125 times 0x80 and 125 times 0x7e.
  const std::string row = Bytes({4, 0x84, 0x80, 0x84, 0x7e});
  // As a word: length 0x0484, whose data goes on through the pad byte and the comment below
  // and makes 250 bytes: a no-op, 125 times 0x7e, literals of the comment's fields, a run of
  // 118 in the comment's data, and no-ops to its end.
  const int commentLength = 0x0484 - 3 - 7;
  const std::string comment = Be16(0x00a1) + Be16(0) + Be16(commentLength) +
                              Bytes({0x11, 0x11, 0x11, 0x11, 0x8b, 0x22}) +
                              std::string(commentLength - 6, '\x80');
  const std::string file =
      PictV2(line, Be16(0x98) + PixMapFields(250, line, 0, 8, 1) + ColourTable(colours) +
                       Place(line, line) + row + Bytes({0x80}) + comment);
  EXPECT_TRUE(SamePixels(Runs({{125, R}, {125, G}}), Read(file)));
}

// Short rows are stored as they lie in memory. Rows whose bytes also make a whole packed row,
// the file then going on to its end either way, are still read unpacked: a second reading that
// parses is no reason to leave the documented one.
TEST(PictReadTest, ShortRowsAreReadUnpackedWhenTheyAlsoParseAsPacked) {
  const Rect line2{0, 0, 1, 2};
  std::vector<uint32_t> colours(256, K);
  colours[0] = G;
  colours[2] = R;
  colours[0xff] = B;
  // Unpacked: the indexes 2 and 255, then the end opcode. Packed: a length of 2, a run of two
  // zeros, a pad byte, then the end opcode that closes the file.
  const std::string file =
      PictV2(line2, Be16(0x98) + PixMapFields(2, line2, 0, 8, 1) + ColourTable(colours) +
                        Place(line2, line2) + Bytes({2, 0xff, 0, 0xff}));
  EXPECT_TRUE(SamePixels(PictureFromRows({{R, B}}), Read(file)));
}

// The same bytes under a table of two colours: read unpacked, the row names entries the table
// does not hold, so the documented reading cannot be right, and the packed one is taken. Some
// writers pack short rows of small palettes, whose packed and unpacked readings can end alike.
TEST(PictReadTest, ShortRowsNamingColoursTheTableLacksAreReadPacked) {
  const Rect line2{0, 0, 1, 2};
  const std::string file =
      PictV2(line2, Be16(0x98) + PixMapFields(2, line2, 0, 8, 1) + ColourTable({G, R}) +
                        Place(line2, line2) + Bytes({2, 0xff, 0, 0xff}));
  EXPECT_TRUE(SamePixels(PictureFromRows({{G, G}}), Read(file)));
}

// Rows of 16,256 bytes, which are counted in words, packed after a byte length: 127 runs of 128
// whose first bytes read as a word length of 65,153 and whose data, read one byte late, keeps
// making runs of two. The word reading is given up at its length, not after scanning that far
// into the operations that follow; and operations that paint nothing are read once.
TEST(PictReadTest, RowsReadAnotherWayCostNoMoreThanTheirBytes) {
  const Rect wide{0, 0, 1, 16256};
  std::string row = Bytes({254});
  for (int i = 0; i < 127; ++i) row += Bytes({0x81, 0xff});
  const std::string red255 =
      Be32(0) + Be16(0) + Be16(0) + Be16(255) + Be16(0xffff) + Be16(0) + Be16(0);
  auto operation = [&](Rect destination) {
    return PadToEven(Be16(0x98) + PixMapFields(16256, wide, 0, 8, 1) + red255 +
                     Place(wide, destination) + row);
  };
  std::string operations;
  for (int i = 0; i < 2000; ++i) operations += operation({0, 100, 1, 116});
  operations += operation({0, 0, 1, 16});
  const std::string file = PictV2({0, 0, 1, 16}, operations);
  const uint64_t before = pict::RowBytesTakenOnThisThread();
  EXPECT_TRUE(SamePixels(Filled(16, 1, R), Read(file)));
  const uint64_t taken = pict::RowBytesTakenOnThisThread() - before;
  EXPECT_LE(taken, file.size()) << "rows took " << taken << " bytes of a file of " << file.size();
}

TEST(PictReadTest, PicturesWithoutRasterContentGiveNull) {
  const Rect frame{0, 0, 10, 10};
  const std::string drawing = Be16(0x0020) + Rect{0, 0, 5, 5}.Encode() +  // line
                              PadToEven(Be16(0x0028) + Be32(0x00050005) + Bytes({2}) + "hi") +
                              Be16(0x0031) + Rect{1, 1, 4, 4}.Encode();  // paint rectangle
  EXPECT_TRUE(Read(PictV2(frame, drawing)).IsNull());
  EXPECT_TRUE(Read(PictV2(frame, "")).IsNull());
}

TEST(PictReadTest, MalformedFilesGiveNull) {
  const Rect line2{0, 0, 1, 2};
  const std::string row = Bytes({7, 5, 1, 2, 3, 4, 5, 6});
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no version opcode", std::string(600, '\0')},
      {"bmp", "BM" + std::string(600, '\0')},
      {"no end", WithoutEnd(PictV2(line2, DirectBits(line2, 8, 4, 32, 3, row)))},
      {"pixel size 24", PictV2(line2, DirectBits(line2, 8, 4, 24, 3, row))},
      {"row bytes too short", PictV2(line2, DirectBits(line2, 4, 1, 32, 3, std::string(4, '\0')))},
      {"empty bounds", PictV2(line2, DirectBits({0, 2, 1, 2}, 8, 4, 32, 3, row))},
      {"frame beyond the limits",
       PictV2({-32768, -32768, 32767, 32767}, DirectBits(line2, 8, 4, 32, 3, row))},
      {"comment longer than the file", PictV2(line2, Be16(0x00a1) + Be16(1) + Be16(0xffff))},
      {"long opcode longer than the file", PictV2(line2, Be16(0x8201) + Be32(0xffffffff))},
      {"quicktime longer than the file", PictV2(line2, Be16(0x8200) + Be32(0xfffffff0))},
      {"region too short", PictV2(line2, DirectBits(line2, 8, 4, 32, 3, row, line2, Be16(4)))},
      {"packed row a byte short",
       PictV2(line2, DirectBits(line2, 8, 4, 32, 3, Bytes({6, 4, 1, 2, 3, 4, 5, 0})))},
      {"packed row a byte long",
       PictV2(line2, DirectBits(line2, 8, 4, 32, 3, Bytes({8, 6, 1, 2, 3, 4, 5, 6, 7})))},
      {"packed row whole under neither length",
       PictV2({0, 0, 1, 63}, DirectBits({0, 0, 1, 63}, 252, 4, 32, 3,
                                        Bytes({6, 0xc2, 0x10, 0xc2, 0x30, 0xc3, 0x50})))},
  };
  for (const auto& c : cases) EXPECT_TRUE(Read(c.bytes).IsNull()) << c.name;
}

// Each form of opcode that carries rows, with rowBytes that fits its pixmap and with rowBytes
// too short for it: rows are only read once they are known to hold their pixels.
TEST(PictReadTest, RowsTooShortForTheirPixelsAreRefused) {
  const Rect b{0, 0, 2, 4};
  const uint32_t grey = Rgb(0x40, 0x40, 0x40);
  const struct {
    const char* name;
    int fitting;
    int tooShort;
    std::string (*opcode)(int rowBytes);
    uint32_t colour;
  } cases[] = {
      {"BitsRect 32-bit", 16, 8,
       [](int rowBytes) {
         const Rect b{0, 0, 2, 4};
         return Be16(0x90) + PixMapFields(rowBytes, b, 0, 32, 3) + ColourTable({K}) + Place(b, b) +
                std::string(2 * rowBytes, '\x40');
       },
       grey},
      {"BitsRgn 8-bit", 4, 3,
       [](int rowBytes) {
         const Rect b{0, 0, 2, 4};
         return PadToEven(Be16(0x91) + PixMapFields(rowBytes, b, 0, 8, 1) + ColourTable({K, G}) +
                          Place(b, b) + Region(b) + std::string(2 * rowBytes, '\x01'));
       },
       G},
      {"PackBitsRect 8-bit", 10, 8,
       [](int rowBytes) {
         const Rect b{0, 0, 2, 10};
         return PadToEven(Be16(0x98) + PixMapFields(rowBytes, b, 0, 8, 1) + ColourTable({K, B}) +
                          Place(b, {0, 0, 2, 4}) + Bytes({2, 0xf7, 1, 2, 0xf7, 1}));
       },
       B},
      {"PackBitsRgn 1-bit", 8, 2,
       [](int rowBytes) {
         const Rect b{0, 0, 2, 20};
         return PadToEven(Be16(0x99) + Be16(rowBytes) + b.Encode() + Place(b, {0, 0, 2, 4}) +
                          Region(b) + Bytes({2, 0xf9, 0xff, 2, 0xf9, 0xff}));
       },
       K},
      {"DirectBitsRect planes", 16, 8,
       [](int rowBytes) {
         return DirectBits({0, 0, 2, 4}, rowBytes, 4, 32, 3, Bytes({2, 0xf5, 0x40, 2, 0xf5, 0x40}));
       },
       grey},
      {"DirectBitsRgn without pad byte", 16, 8,
       [](int rowBytes) {
         const Rect b{0, 0, 2, 4};
         return DirectBits(b, rowBytes, 2, 32, 3, std::string(24, '\x40'), b, Region(b));
       },
       grey},
      {"DirectBitsRect 16-bit", 8, 6,
       [](int rowBytes) {
         return DirectBits({0, 0, 2, 4}, rowBytes, 0, 16, 3,
                           Bytes({3, 0xfd, 0x21, 0x08, 3, 0xfd, 0x21, 0x08}));
       },
       Rgb(0x42, 0x42, 0x42)},
      {"colour pattern", 16, 8,
       [](int rowBytes) {
         const Rect b{0, 0, 2, 4};
         return Be16(0x12) + Be16(1) + std::string(8, '\0') + Be32(0) +
                PixMapFields(rowBytes, b, 4, 32, 3) + ColourTable({}) +
                Bytes({2, 0xf5, 0x40, 2, 0xf5, 0x40}) +
                DirectBits(b, 16, 4, 32, 3, Bytes({2, 0xf5, 0x40, 2, 0xf5, 0x40}));
       },
       grey},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SamePixels(Filled(4, 2, c.colour), Read(PictV2(b, c.opcode(c.fitting))))) << c.name;
    EXPECT_TRUE(Read(PictV2(b, c.opcode(c.tooShort))).IsNull()) << c.name;
  }
}

// A 32-bit BitsRect that claims 15,000 pixels a row in 8 bytes, read after an ordinary picture
// whose pixels are still in freed memory: nothing of them may come out.
TEST(PictReadTest, RowsTooShortShowNothingOfEarlierPictures) {
  const Rect ordinary{0, 0, 100, 100};
  std::string rows;
  for (int y = 0; y < 100; ++y) rows += Be16(6) + Bytes({0x9d, 0x12, 0x9d, 0x34, 0x9d, 0x56});
  ASSERT_FALSE(Read(PictV2(ordinary, DirectBits(ordinary, 400, 4, 32, 3, rows))).IsNull());

  const Rect crafted{0, 0, 4, 15000};
  const std::string bits = Be16(0x90) + PixMapFields(8, crafted, 0, 32, 3) + ColourTable({K}) +
                           Place(crafted, crafted) + std::string(4 * 8, '\0');
  EXPECT_TRUE(Read(PictV2(crafted, bits)).IsNull());
}

TEST(PictReadTest, EveryTruncationEndsCleanly) {
  const std::string file = ReadCases()[14].file;
  ASSERT_FALSE(Read(file).IsNull());
  for (size_t length = 0; length < file.size(); ++length) {
    EXPECT_TRUE(Read(file.substr(0, length)).IsNull()) << length;
  }
}

TEST(PictReadTest, EndlessOpcodesEndWithNull) {
  const Rect frame{0, 0, 1, 1};
  EXPECT_TRUE(Read(WithoutEnd(PictV2(frame, std::string(16 << 20, '\0')))).IsNull())
      << "millions of no-operations and no end";
  // Each operation scales one pixel over the whole frame: painting stops long before the last.
  const Rect big{0, 0, 2000, 2000};
  std::string ops;
  for (int i = 0; i < 10000; ++i) {
    ops += DirectBits({0, 0, 1, 1}, 4, 4, 32, 3, Bytes({0, 1, 2, 3}), big);
  }
  EXPECT_TRUE(Read(PictV2(big, ops)).IsNull());
}

TEST(PackBitsTest, UnpacksOnlyDataThatMakesExactlyItsLength) {
  const struct {
    std::string packed;
    int unitSize;
    size_t length;
    std::optional<std::string> expected;
  } cases[] = {
      {Bytes({2, 'a', 'b', 'c', 0xfe, 'd'}), 1, 6, "abcddd"},
      {Bytes({0x80, 0xff, 'x', 0x80}), 1, 2, "xx"},  // no-operations around a run
      {Bytes({0xff, 1, 2, 0, 3, 4}), 2, 6, Bytes({1, 2, 1, 2, 3, 4})},
      {Bytes({0xfe, 'd'}), 1, 2, std::nullopt},    // a run past the end
      {Bytes({1, 'a', 'b'}), 1, 3, std::nullopt},  // short of the end
      {Bytes({2, 'a', 'b'}), 1, 3, std::nullopt},  // literals cut short
      {Bytes({0xff, 1}), 2, 4, std::nullopt},      // a run's value cut short
      {"", 1, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.length);
    const bool whole = pict::UnpackBits(
        std::span(reinterpret_cast<const uint8_t*>(c.packed.data()), c.packed.size()), out,
        c.unitSize);
    EXPECT_EQ(whole, c.expected.has_value()) << testing::PrintToString(c.packed);
    if (whole) {
      EXPECT_EQ(std::string(out.begin(), out.end()), *c.expected);
    }
  }
}

std::string SmallJpeg(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPEG", 95));
  return bytes.toStdString();
}

// Opcode 0x8200 as QuickTime writes it: a matrix, no matte or mask, an image description of
// codec "jpeg", then the JPEG data.
std::string QuickTimeJpeg(const std::string& jpeg, int width, int height, int left, int top,
                          const char* codec = "jpeg") {
  std::string data = Be16(0);
  for (uint32_t m : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, uint32_t(left) << 16, uint32_t(top) << 16,
                     0x40000000u}) {
    data += Be32(m);
  }
  data += Be32(0) + std::string(8, '\0') + Be16(0x40) + Rect{0, 0, height, width}.Encode() +
          Be32(0) + Be32(0);
  data += Be32(86) + codec + Be32(0) + Be16(0) + Be16(0) + Be16(0) + Be16(0) + "appl" + Be32(0) +
          Be32(0x200) + Be16(width) + Be16(height) + Be32(72 << 16) + Be32(72 << 16) +
          Be32(uint32_t(jpeg.size())) + Be16(1) + std::string(32, '\0') + Be16(24) + Be16(0xffff);
  return PadToEven(Be16(0x8200) + Be32(uint32_t(data.size() + jpeg.size())) + data + jpeg);
}

TEST(PictReadTest, QuickTimeJpegIsPlacedByItsMatrix) {
  const std::string jpeg = SmallJpeg(16, 8, qRgb(200, 40, 90));
  const Picture decoded =
      ReadJpeg(std::span(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
  ASSERT_FALSE(decoded.IsNull());
  const Picture picture = Read(PictV2({0, 0, 10, 20}, QuickTimeJpeg(jpeg, 16, 8, 4, 2)));
  ASSERT_FALSE(picture.IsNull());
  ASSERT_EQ(picture.Width(), 20);
  ASSERT_EQ(picture.Height(), 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 4 && x < 20 && y >= 2 && y < 10;
      ASSERT_EQ(picture.Row(y)[x], inside ? decoded.Row(y - 2)[x - 4] : W) << x << "," << y;
    }
  }
  const uint32_t middle = picture.Row(5)[10];
  EXPECT_NEAR(Red(middle), 200, 4);
  EXPECT_NEAR(Green(middle), 40, 4);
  EXPECT_NEAR(Blue(middle), 90, 4);
}

TEST(PictReadTest, QuickTimeJpegWithoutUsableDescriptionIsFoundByItsMarker) {
  const std::string jpeg = SmallJpeg(6, 4, qRgb(10, 220, 30));
  const Picture expected =
      ReadJpeg(std::span(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
  EXPECT_TRUE(
      SamePixels(expected, Read(PictV2({0, 0, 4, 6}, QuickTimeJpeg(jpeg, 6, 4, 0, 0, "mjpa")))));
  EXPECT_TRUE(Read(PictV2({0, 0, 4, 6}, QuickTimeJpeg("no jpeg here", 6, 4, 0, 0))).IsNull());
}

}  // namespace
}  // namespace orvessa::framework

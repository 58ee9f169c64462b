/*
 * Checks that ByteReader reads integers in the byte order it was constructed with, or in the order
 * the method names whatever it was constructed with, and that a read past the end returns zero and
 * leaves the reader failed for good.
 */
#include "framework/byte_reader.h"

#include <gtest/gtest.h>

#include <array>

namespace orvessa::framework {
namespace {

constexpr std::array<uint8_t, 7> kBytes = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde};

TEST(ByteReaderTest, ReadsInTheOrderItWasMadeWithOrInTheOrderAFieldNames) {
  const struct {
    ByteOrder order;
    uint16_t u16;
    uint32_t u32;
  } cases[] = {
      {ByteOrder::kBigEndian, 0x1234, 0x56789abc},
      {ByteOrder::kLittleEndian, 0x3412, 0xbc9a7856},
  };
  for (const auto& c : cases) {
    ByteReader r(kBytes, 0, c.order);
    EXPECT_EQ(r.U16(), c.u16);
    EXPECT_EQ(r.U32(), c.u32);
    EXPECT_EQ(r.U8(), 0xde);
    EXPECT_TRUE(r.Ok());
  }
  ByteReader named(kBytes, 0, ByteOrder::kLittleEndian);
  EXPECT_EQ(named.U16BE(), 0x1234);
  EXPECT_EQ(named.U32LE(), 0xbc9a7856u);
}

TEST(ByteReaderTest, AReadPastTheEndGivesZeroAndFailsForGood) {
  // Starting at offset 4 leaves three bytes. The first U16 takes two of them, so the second U16
  // finds only one and fails.
  ByteReader r(kBytes, 4, ByteOrder::kBigEndian);
  EXPECT_EQ(r.U16(), 0x9abc);
  EXPECT_EQ(r.U16(), 0) << "one byte left";
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U8(), 0) << "failed for good, though a byte is left";
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_FALSE(ByteReader(kBytes, 8).Ok()) << "made beyond the end";
}

}  // namespace
}  // namespace orvessa::framework

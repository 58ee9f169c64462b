// Inputs that once broke the framework's readers of outside text, each kept under
// tests/data/crashers/ and named after its fault.
#include <gtest/gtest.h>

#include <limits>

#include "framework/bmp/bmp_reader.h"
#include "framework/text_functions.h"
#include "support/peak_memory.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace {

using orvessa::framework::ReadBmp;
using orvessa::framework::Val;
using orvessa::test::ReadFileBytes;
using orvessa::test::TestData;

TEST(FuzzRegressionTest, ValOfAnExponentAtTheEdgeOfLongLongStaysFinite) {
  const std::string text = ReadFileBytes(TestData("crashers/val/exponent_beyond_long_long.txt"));
  EXPECT_EQ(Val(text), std::numeric_limits<double>::max());
  EXPECT_EQ(Val("0.0001e-9223372036854775807"), 0.0);
  EXPECT_EQ(Val("-1e+9223372036854775807"), -std::numeric_limits<double>::max());
}

TEST(FuzzRegressionTest, BmpCutShortOfItsRowsIsRefusedBeforeItsPictureIsAllocated) {
  // 32768 x 32767 pixels of 24 bits, within the limits, with 16 bytes of pixel data behind.
  const std::string file = ReadFileBytes(TestData("crashers/bmp/rows_beyond_file_end.bmp"));
  const int64_t peakBefore = orvessa::test::PeakResidentBytes();
  EXPECT_TRUE(ReadBmp({reinterpret_cast<const uint8_t*>(file.data()), file.size()}).IsNull());
  EXPECT_LT(orvessa::test::PeakResidentBytes() - peakBefore, int64_t{1} << 30);
}

}  // namespace

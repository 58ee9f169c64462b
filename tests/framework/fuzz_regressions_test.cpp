// Inputs that once broke the framework's readers of outside text, each kept under
// tests/data/crashers/ and named after its fault.
#include <gtest/gtest.h>

#include <limits>

#include "framework/text/text_functions.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace {

using orvessa::framework::Val;
using orvessa::test::ReadFileBytes;
using orvessa::test::TestData;

TEST(FuzzRegressionTest, ValOfAnExponentAtTheEdgeOfLongLongStaysFinite) {
  const std::string text = ReadFileBytes(TestData("crashers/val/exponent_beyond_long_long.txt"));
  EXPECT_EQ(Val(text), std::numeric_limits<double>::max());
  EXPECT_EQ(Val("0.0001e-9223372036854775807"), 0.0);
  EXPECT_EQ(Val("-1e+9223372036854775807"), -std::numeric_limits<double>::max());
}

}  // namespace

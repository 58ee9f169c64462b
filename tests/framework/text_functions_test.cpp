/*
 * Tests the text helpers: Val reads the longest number at the start of a string and keeps overflow
 * finite, RealToInteger rounds to a 32-bit integer or gives no value, and TextEquals and Lowercase
 * fold only ASCII letters.
 */
#include "framework/text/text_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvessa::framework {
namespace {

struct ValCase {
  const char* Text;
  double Expected;
};

TEST(ValTest, ReadsTheLongestLeadingNumber) {
  // A sign must touch its digits and an exponent needs digits after it: "- 5" reads 0, "7e+" stops
  // at 7, and "0x10" stops after its first "0".
  const ValCase cases[] = {
      {"1024", 1024}, {"  600", 600}, {"\t42", 42},  {"-12", -12},     {"+7", 7},    {"3.75", 3.75},
      {".5", 0.5},    {"5.", 5},      {"1e3", 1000}, {"2.5E-1", 0.25}, {"12px", 12}, {"7e", 7},
      {"7e+", 7},     {"1.2.3", 1.2}, {"", 0},       {"abc", 0},       {"-", 0},     {".", 0},
      {"- 5", 0},     {"e5", 0},      {"0x10", 0},   {"1 000", 1},     {"-0.0", 0},  {"00017", 17},
  };
  // The streamed text names the failing input, since one test covers all the cases.
  for (const ValCase& c : cases) EXPECT_DOUBLE_EQ(Val(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST(ValTest, NumbersBeyondADoubleStayFinite) {
  // Overflow clamps to the largest finite double with its sign, and underflow becomes zero rather
  // than infinity or an error.
  EXPECT_EQ(Val("1e400"), std::numeric_limits<double>::max());
  EXPECT_EQ(Val("-1e400"), -std::numeric_limits<double>::max());
  EXPECT_EQ(Val(std::string(400, '9')), std::numeric_limits<double>::max());
  EXPECT_EQ(Val("1e-400"), 0.0);
  EXPECT_EQ(Val("0.000000001e-400"), 0.0);
  // The exponent is larger than any integer type, so it must clamp rather than wrap around.
  EXPECT_EQ(Val("1e99999999999999999999"), std::numeric_limits<double>::max());
}

TEST(RealToIntegerTest, TakesTheNearestWholeNumber) {
  EXPECT_EQ(RealToInteger(49 * (1024.0 / 49)), 1024);  // 1023.9999999999999
  EXPECT_EQ(RealToInteger(682.6666666666666), 683);
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
  EXPECT_EQ(RealToInteger(2.5), 3);
  EXPECT_EQ(RealToInteger(-2.5), -3);
  EXPECT_EQ(RealToInteger(0.49), 0);
  // Both ends of the 32-bit range are accepted once rounded.
  EXPECT_EQ(RealToInteger(2147483647.4), 2147483647);
  EXPECT_EQ(RealToInteger(-2147483648.0), -2147483647 - 1);
}

TEST(RealToIntegerTest, RefusesWhatNoIntegerHolds) {
  for (const double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 2147483647.5, -2147483649.0, 1e300}) {
    EXPECT_FALSE(RealToInteger(value).has_value()) << value;
  }
}

TEST(TextEqualsTest, IgnoresAsciiLetterCaseOnly) {
  EXPECT_TRUE(TextEquals("Jpg", "JPG"));
  EXPECT_TRUE(TextEquals("90\u00b0", "90\u00b0"));
  EXPECT_FALSE(TextEquals("jpg", "jpeg"));
  EXPECT_FALSE(TextEquals("\u00e9", "\u00c9"));
  EXPECT_EQ(Lowercase("TIFF"), "tiff");
  // The literal is split so that "A" is not read into the hex escape, which would otherwise take
  // every hex digit after \x.
  EXPECT_EQ(Lowercase("\xff"
                      "A"),
            "\xff"
            "a");
}

}  // namespace
}  // namespace orvessa::framework

/*
 * Reads a leading decimal number and compares or folds ASCII case. Val skips blanks and the sign
 * by hand, measures the longest number prefix with LeadingNumberLength, and hands exactly that
 * prefix to std::from_chars. Only when from_chars reports the value out of range does
 * IsBeyondDoubleRange choose between the largest double and zero.
 */
#include "framework/text/text_functions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvessa::framework {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the decimal number (without sign) at the start of the text, 0 when none.
size_t LeadingNumberLength(std::string_view text) {
  size_t end = SkipDigits(text, 0);
  // Either the whole part or the fraction must have a digit: "5." and ".5" count, while a lone "."
  // gives 0.
  bool hasDigits = end > 0;
  if (end < text.size() && text[end] == '.') {
    const size_t fractionEnd = SkipDigits(text, end + 1);
    hasDigits = hasDigits || fractionEnd > end + 1;
    end = fractionEnd;
  }
  if (!hasDigits) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t exponentEnd = SkipDigits(text, exponent);
    // An "e" not followed by digits is left out, so "2e" and "2e+" both read as 2.
    if (exponentEnd > exponent) end = exponentEnd;
  }
  return end;
}

// For a number that no double holds: whether it is too large (rather than too small). Its
// decimal magnitude is the position of its first significant digit plus its exponent.
bool IsBeyondDoubleRange(std::string_view number) {
  const size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponentAt);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t firstSignificant = mantissa.find_first_of("123456789");
  // A mantissa with no nonzero digit counts as too small and gives 0.
  if (firstSignificant == std::string_view::npos) return false;
  const long long digitPosition = static_cast<long long>(point) -
                                  static_cast<long long>(firstSignificant) -
                                  (firstSignificant > point ? 1 : 0);
  long long exponent = 0;
  if (exponentAt < number.size()) {
    std::string_view digits = number.substr(exponentAt + 1);
    const bool negativeExponent = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
      digits.remove_prefix(1);
    // Capped so that adding the digit position cannot overflow; either way no double holds it.
    constexpr long long kExponentCap = std::numeric_limits<int>::max();
    // An exponent too long for a long long makes from_chars fail and is capped as well, so
    // "1e99999999999999999999" still reads as too large.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc() ||
        exponent > kExponentCap) {
      exponent = kExponentCap;
    }
    if (negativeExponent) exponent = -exponent;
  }
  // Example: "123.4e400" has digit position 3 and exponent 400, so it is too large; "1e-400" gives
  // 1 - 400 and is too small.
  return digitPosition + exponent > 0;
}

}  // namespace

double Val(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  const std::string_view number = text.substr(at, LeadingNumberLength(text.substr(at)));
  // Nothing numeric after the blanks and sign, as in "-abc", gives 0.
  if (number.empty()) return 0;

  double value = 0;
  // from_chars never sees the sign, so it is applied afterwards, also to the clamped results.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = IsBeyondDoubleRange(number) ? std::numeric_limits<double>::max() : 0.0;
  } else if (error != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

std::optional<int> RealToInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. The range check is done
  // on the rounded value, so 2147483647.4 still fits.
  const double nearest = std::round(value);
  if (nearest < static_cast<double>(std::numeric_limits<int>::min()) ||
      nearest > static_cast<double>(std::numeric_limits<int>::max())) {
    return std::nullopt;
  }
  return static_cast<int>(nearest);
}

bool TextEquals(std::string_view a, std::string_view b) {
  // Bytes are compared one by one, so a UTF-8 letter outside ASCII must match exactly, case
  // included.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return lower;
}

}  // namespace orvessa::framework

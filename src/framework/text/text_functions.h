#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvessa::framework {

// Val: the number at the start of a text. Leading blanks are skipped and the longest leading
// decimal number (sign, digits, fraction, exponent) is read; a text that starts with anything
// else gives 0. A number beyond the range of a double gives the largest double of its sign, one
// too small for it gives 0: the result is always finite.
double Val(std::string_view text);

// The conversion of a real to an integer: the nearest whole number, halves away from zero.
// Nothing for a value that is infinite, not a number, or outside the range of an int.
std::optional<int> RealToInteger(double value);

// The framework's text equality: letter case is ignored for ASCII letters, every other byte
// compares as it is.
bool TextEquals(std::string_view a, std::string_view b);

// Lowercase: ASCII letters folded to lower case, every other byte kept.
std::string Lowercase(std::string_view text);

}  // namespace orvessa::framework

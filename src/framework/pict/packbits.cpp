/*
 * Decodes and encodes PackBits: each flag byte n either copies n+1 literal units or, when
 * negative, repeats one unit 1-n times; UnpackBits refuses any count that would run past the input
 * or the output, and PackBits emits runs of up to 128 equal bytes with literal stretches between
 * them.
 */
#include "framework/pict/packbits.h"

#include <algorithm>

namespace orvessa::framework::pict {

namespace {

constexpr size_t kLongestRun = 128;

}  // namespace

bool UnpackBits(std::span<const uint8_t> packed, std::span<uint8_t> out, int unitSize) {
  const size_t unit = static_cast<size_t>(unitSize);
  size_t in = 0;
  size_t written = 0;
  while (in < packed.size()) {
    const auto flag = static_cast<int8_t>(packed[in++]);
    // Flag -128 carries no data and is passed over.
    if (flag == -128) continue;
    if (flag >= 0) {
      const size_t length = (flag + 1) * unit;
      if (length > packed.size() - in || length > out.size() - written) return false;
      std::copy_n(packed.begin() + in, length, out.begin() + written);
      in += length;
      written += length;
    } else {
      const size_t length = (1 - flag) * unit;
      // A repeat consumes one unit but writes 1-flag of them: flag -3 with unit 2 writes 8 bytes.
      if (unit > packed.size() - in || length > out.size() - written) return false;
      if (unit == 1) {
        std::fill_n(out.begin() + written, length, packed[in]);
      } else {
        for (size_t i = 0; i < length; i += unit) {
          std::copy_n(packed.begin() + in, unit, out.begin() + written + i);
        }
      }
      in += unit;
      written += length;
    }
  }
  return written == out.size();
}

void PackBits(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t run = 1;
    while (i + run < bytes.size() && run < kLongestRun && bytes[i + run] == bytes[i]) ++run;
    // Two equal bytes become a run only at the very end of the input; five equal bytes, for
    // example, give flag 252 and then the byte.
    if (run >= 3 || (run == 2 && i + run == bytes.size())) {
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(bytes[i]);
      i += run;
      continue;
    }
    // A literal stretch ends where a run of three begins.
    size_t end = i;
    while (end < bytes.size() && end - i < kLongestRun) {
      if (end + 2 < bytes.size() && bytes[end] == bytes[end + 1] && bytes[end] == bytes[end + 2]) {
        break;
      }
      ++end;
    }
    out.push_back(static_cast<uint8_t>(end - i - 1));
    out.insert(out.end(), bytes.begin() + i, bytes.begin() + end);
    i = end;
  }
}

}  // namespace orvessa::framework::pict

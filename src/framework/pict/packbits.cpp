#include "framework/pict/packbits.h"

#include <algorithm>

namespace orvessa::framework::pict {

namespace {

constexpr size_t kLongestRun = 128;

}  // namespace

void UnpackBits(std::span<const uint8_t> packed, std::span<uint8_t> out, int unitSize) {
  const size_t unit = static_cast<size_t>(unitSize);
  size_t in = 0;
  size_t written = 0;
  while (in < packed.size() && written < out.size()) {
    const auto flag = static_cast<int8_t>(packed[in++]);
    if (flag == -128) continue;
    if (flag >= 0) {
      const size_t length = std::min((flag + 1) * unit, packed.size() - in);
      const size_t kept = std::min(length, out.size() - written);
      std::copy_n(packed.begin() + in, kept, out.begin() + written);
      in += length;
      written += kept;
    } else {
      if (packed.size() - in < unit) return;
      const auto value = packed.subspan(in, unit);
      in += unit;
      for (int i = 0; i < 1 - flag && written < out.size(); ++i) {
        const size_t kept = std::min(unit, out.size() - written);
        std::copy_n(value.begin(), kept, out.begin() + written);
        written += kept;
      }
    }
  }
}

void PackBits(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t run = 1;
    while (i + run < bytes.size() && run < kLongestRun && bytes[i + run] == bytes[i]) ++run;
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

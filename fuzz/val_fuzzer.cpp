/*
 * Aborts whenever Val returns infinity or NaN for any byte string, including ones that are not
 * valid text.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/text/text_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!std::isfinite(orvessa::framework::Val(text))) std::abort();
  return 0;
}

#include <cstddef>
#include <cstdint>

#include "framework/bmp/bmp_header.h"
#include "framework/bmp/bmp_reader.h"

// A few bytes of RLE may rightly ask for a gigapixel; filling pictures that large would leave
// the fuzzer no time for anything else, so headers beyond 16 megapixels are passed over.
constexpr int64_t kLargestFuzzedPicture = int64_t{1} << 24;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto header = orvessa::framework::bmp::ParseBmpHeader({data, size});
  if (header && int64_t{header->width} * header->height > kLargestFuzzedPicture) return 0;
  orvessa::framework::ReadBmp({data, size});
  return 0;
}

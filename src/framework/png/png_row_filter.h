#pragma once

#include <cstddef>
#include <cstdint>

namespace orvessa::framework {

// Filters one row of a PNG picture the way libpng's adaptive choice does: of the five filter
// types, the one whose output has the smallest sum of absolute (signed) byte values. Writes the
// filter type byte followed by `bytes` filtered bytes to `out`. `previous` is the row above, or
// null for the first row; `bytesPerPixel` is 1 for grey and 3 for RGB.
void FilterRowAdaptively(const uint8_t* row, const uint8_t* previous, size_t bytes,
                         size_t bytesPerPixel, uint8_t* out);

}  // namespace orvessa::framework

/*
 * Filters one PNG row by trying all five filter types and keeping the one whose filtered bytes
 * have the smallest sum of signed magnitudes. It then writes that type's byte followed by the
 * filtered row. Each type is a template instance with its own loop, and Cost and Filter switch
 * from the runtime type to it. A null previous row is stood in for by a thread-local row of zeros.
 */
#include "framework/png/png_row_filter.h"

#include <cstdlib>
#include <vector>

namespace orvessa::framework {

namespace {

enum FilterType : uint8_t { kNone, kSub, kUp, kAverage, kPaeth };
constexpr FilterType kFilterTypes[] = {kNone, kSub, kUp, kAverage, kPaeth};

// In 16-bit arithmetic, so that the compiler works on eight or more bytes at a time.
int16_t PaethPredictor(int16_t left, int16_t up, int16_t upLeft) {
  // The predictor is left + up - upLeft; each distance below is that predictor's distance from one
  // neighbour. For example, left 10, up 20 and upLeft 15 give distances 5, 5 and 0, so upLeft (15)
  // is chosen. Ties go to left, then to up.
  const int16_t towardsUp = int16_t(up - upLeft);
  const int16_t towardsLeft = int16_t(left - upLeft);
  const int16_t distanceLeft = int16_t(std::abs(towardsUp));
  const int16_t distanceUp = int16_t(std::abs(towardsLeft));
  const int16_t distanceUpLeft = int16_t(std::abs(towardsUp + towardsLeft));
  const int16_t upOrUpLeft = distanceUp <= distanceUpLeft ? up : upLeft;
  return distanceLeft <= distanceUp && distanceLeft <= distanceUpLeft ? left : upOrUpLeft;
}

// The byte that filter type `type` makes of a sample; `left` and `upLeft` are 0 before the
// first pixel of the row.
template <FilterType type>
uint8_t Filtered(uint8_t value, uint8_t left, uint8_t up, uint8_t upLeft) {
  switch (type) {
    case kNone:
      return value;
    case kSub:
      return uint8_t(value - left);
    case kUp:
      return uint8_t(value - up);
    case kAverage:
      // The sum is done in int, so 255 + 255 cannot overflow. For example, value 100, left 200 and
      // up 101 predict 150, and 100 - 150 wraps to 206.
      return uint8_t(value - ((left + up) >> 1));
    case kPaeth:
      return uint8_t(value - PaethPredictor(left, up, upLeft));
  }
  return value;
}

// Every filter type in plain loops of its own, which the compiler vectorises.
template <FilterType type>
void FilterInto(const uint8_t* __restrict row, const uint8_t* __restrict up, size_t bytes,
                size_t bpp, uint8_t* __restrict out) {
  // The first bpp bytes have no pixel to their left; the i < bytes test covers rows shorter than
  // one pixel.
  for (size_t i = 0; i < bpp && i < bytes; ++i) out[i] = Filtered<type>(row[i], 0, up[i], 0);
  for (size_t i = bpp; i < bytes; ++i) {
    out[i] = Filtered<type>(row[i], row[i - bpp], up[i], up[i - bpp]);
  }
}

// The sum of the filtered bytes read as signed magnitudes: libpng's measure of how well a row
// will compress.
template <FilterType type>
uint32_t CostOf(const uint8_t* __restrict row, const uint8_t* __restrict up, size_t bytes,
                size_t bpp) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bpp && i < bytes; ++i) {
    // Reading the byte as int8 makes wrapped residuals count as small: a byte of 254 costs 2, not
    // 254.
    sum += uint32_t(std::abs(int8_t(Filtered<type>(row[i], 0, up[i], 0))));
  }
  for (size_t i = bpp; i < bytes; ++i) {
    sum += uint32_t(std::abs(int8_t(Filtered<type>(row[i], row[i - bpp], up[i], up[i - bpp]))));
  }
  return sum;
}

uint32_t Cost(FilterType type, const uint8_t* row, const uint8_t* up, size_t bytes, size_t bpp) {
  switch (type) {
    case kNone:
      return CostOf<kNone>(row, up, bytes, bpp);
    case kSub:
      return CostOf<kSub>(row, up, bytes, bpp);
    case kUp:
      return CostOf<kUp>(row, up, bytes, bpp);
    case kAverage:
      return CostOf<kAverage>(row, up, bytes, bpp);
    case kPaeth:
      return CostOf<kPaeth>(row, up, bytes, bpp);
  }
  return UINT32_MAX;
}

void Filter(FilterType type, const uint8_t* row, const uint8_t* up, size_t bytes, size_t bpp,
            uint8_t* out) {
  switch (type) {
    case kNone:
      return FilterInto<kNone>(row, up, bytes, bpp, out);
    case kSub:
      return FilterInto<kSub>(row, up, bytes, bpp, out);
    case kUp:
      return FilterInto<kUp>(row, up, bytes, bpp, out);
    case kAverage:
      return FilterInto<kAverage>(row, up, bytes, bpp, out);
    case kPaeth:
      return FilterInto<kPaeth>(row, up, bytes, bpp, out);
  }
}

}  // namespace

void FilterRowAdaptively(const uint8_t* row, const uint8_t* previous, size_t bytes,
                         size_t bytesPerPixel, uint8_t* out) {
  // This buffer is kept per thread and reassigned to the row's length whenever a first row comes.
  thread_local std::vector<uint8_t> zeros;
  if (!previous) {
    zeros.assign(bytes, 0);
    previous = zeros.data();
  }
  FilterType best = kNone;
  uint32_t bestCost = UINT32_MAX;
  for (const FilterType type : kFilterTypes) {
    const uint32_t cost = Cost(type, row, previous, bytes, bytesPerPixel);
    // The strict comparison keeps the earliest type on ties. A first row of zeros costs 0 under
    // every type, so None is chosen.
    if (cost < bestCost) {
      bestCost = cost;
      best = type;
    }
  }
  // out must hold bytes + 1 bytes: the type byte and then the filtered row.
  out[0] = best;
  Filter(best, row, previous, bytes, bytesPerPixel, out + 1);
}

}  // namespace orvessa::framework

#include "framework/scaled_drawing.h"

#include "framework/scaled_drawing_loops.h"

#if defined(ORVESSA_SSE2_RESAMPLE_LOOPS)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvessa::framework {

namespace {

constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;
constexpr int32_t kRounding = kWeightOne / 2;
constexpr int kChannels = 4;

#if defined(ORVESSA_SSE2_RESAMPLE_LOOPS) && !defined(ORVESSA_SCALAR_RESAMPLER)
constexpr ResampleLoops kBuiltResampleLoops = ResampleLoops::Sse2;
#else
constexpr ResampleLoops kBuiltResampleLoops = ResampleLoops::Scalar;
#endif

// For each new pixel along one axis: the first source pixel it reads and TapCount weights in
// fixed point that sum to kWeightOne. Every window lies inside the source, so no pass tests
// bounds; a window shorter than TapCount is padded with zero weights.
struct AxisWeights {
  int TapCount = 0;
  int Stride = 0;
  std::vector<int> First;
  std::vector<int16_t> Weights;

  const int16_t* Of(int index) const { return Weights.data() + size_t(index) * Stride; }
};

struct Tap {
  int Source;
  double Weight;
};

// The part of the source, along one axis, that the new pixels share out.
struct Span {
  double Start;
  double Length;
};

// The source pixels that new pixel i covers along an axis that shrinks by two or more, each
// weighted by the share of its width inside the new pixel.
void AreaTaps(int i, int sourceSize, Span shown, int newSize, std::vector<Tap>& taps) {
  const double scale = shown.Length / newSize;
  const double begin = shown.Start + i * scale;
  const double end = std::min(shown.Start + (i + 1) * scale, shown.Start + shown.Length);
  for (int j = int(begin); j < sourceSize && j < end; ++j) {
    const double overlap = std::min(end, j + 1.0) - std::max(begin, double(j));
    if (overlap > 0) taps.push_back({j, overlap});
  }
}

// Below this factor a reduction draws with a cubic kernel rather than averaging areas: an area
// average blurs a mild reduction by a whole source pixel, most visibly after a JPEG decoded at a
// reduced scale, whose own smoothing comes on top. From this factor on the averaged area spans
// enough pixels for that blur not to matter, and it takes fewer taps.
constexpr double kCubicBelowFactor = 2.0;

// The cubic convolution kernel with a = -0.5 (Catmull-Rom): interpolating, and with small
// negative lobes that keep edges as sharp as the new size allows.
double Cubic(double x) {
  x = std::abs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// The source pixels within two new pixels of the centre of new pixel i along an axis that
// shrinks mildly, weighted by the cubic kernel stretched by the factor; the outermost pixels of
// the shown part stand for those beyond it.
void CubicTaps(int i, int sourceSize, Span shown, int newSize, std::vector<Tap>& taps) {
  const double factor = shown.Length / newSize;
  const double centre = shown.Start + (i + 0.5) * factor - 0.5;
  const int firstShown = std::clamp(int(shown.Start), 0, sourceSize - 1);
  const int lastShown =
      std::clamp(int(std::ceil(shown.Start + shown.Length)) - 1, firstShown, sourceSize - 1);
  const int from = int(std::ceil(centre - 2 * factor));
  const int to = int(std::floor(centre + 2 * factor));
  for (int j = from; j <= to; ++j) {
    const double weight = Cubic((j - centre) / factor);
    const int source = std::clamp(j, firstShown, lastShown);
    if (!taps.empty() && taps.back().Source == source) {
      taps.back().Weight += weight;
    } else {
      taps.push_back({source, weight});
    }
  }
}

// The two source pixels around the centre of new pixel i along an axis that grows, weighted by
// their distance; at the edges the outermost pixel stands for those beyond it.
void LinearTaps(int i, int sourceSize, Span shown, int newSize, std::vector<Tap>& taps) {
  const double centre = shown.Start + (i + 0.5) * shown.Length / newSize - 0.5;
  const double left = std::floor(centre);
  const double fraction = centre - left;
  const int first = std::clamp(int(left), 0, sourceSize - 1);
  const int second = std::clamp(int(left) + 1, 0, sourceSize - 1);
  taps.push_back({first, 1.0 - fraction});
  if (second == first) {
    taps.back().Weight = 1.0;
  } else {
    taps.push_back({second, fraction});
  }
}

// Rounds the running total of the weights rather than each weight: every window then sums to
// exactly kWeightOne and none is off by more than one step, however many taps a large reduction
// spreads the window over; an area average's weights never go below zero.
void StoreWindow(const std::vector<Tap>& taps, int sourceSize, int index, AxisWeights& axis) {
  double total = 0;
  for (const Tap& tap : taps) total += tap.Weight;
  const int first = std::min(taps.front().Source, sourceSize - axis.TapCount);
  axis.First[index] = first;
  int16_t* weights = axis.Weights.data() + size_t(index) * axis.Stride;
  double running = 0;
  int32_t given = 0;
  for (size_t k = 0; k < taps.size(); ++k) {
    running += taps[k].Weight;
    const int32_t upTo =
        k + 1 == taps.size() ? kWeightOne : int32_t(std::lround(running / total * kWeightOne));
    weights[taps[k].Source - first] = int16_t(upTo - given);
    given = upTo;
  }
}

void ComputeWeights(int sourceSize, Span shown, int newSize, AxisWeights& axis) {
  const double factor = shown.Length / newSize;
  const bool shrinks = factor > 1;
  const bool cubic = shrinks && factor < kCubicBelowFactor;
  const int tapCount = cubic     ? int(std::ceil(4 * factor)) + 1
                       : shrinks ? int(std::ceil(factor)) + 1
                                 : 2;
  axis.TapCount = std::min(tapCount, sourceSize);
  axis.Stride = (axis.TapCount + 1) & ~1;
  axis.First.assign(size_t(newSize), 0);
  axis.Weights.assign(size_t(newSize) * axis.Stride, 0);
  std::vector<Tap> taps;
  for (int i = 0; i < newSize; ++i) {
    taps.clear();
    if (cubic) {
      CubicTaps(i, sourceSize, shown, newSize, taps);
    } else if (shrinks) {
      AreaTaps(i, sourceSize, shown, newSize, taps);
    } else {
      LinearTaps(i, sourceSize, shown, newSize, taps);
    }
    StoreWindow(taps, sourceSize, i, axis);
  }
}

// The hot loops of the resize: vectorised whatever the build's optimisation level says.
#define ORVESSA_VECTORISE __attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))

// Written as a 16-bit by 16-bit product so that the compiler can use the widening multiplies
// that every x86-64 processor has, eight samples at a time.
ORVESSA_VECTORISE void AccumulateRow(int32_t* __restrict sums, const uint8_t* __restrict row,
                                     int16_t weight, size_t count) {
#pragma GCC ivdep
  for (size_t i = 0; i < count; ++i) sums[i] += int32_t(int16_t(row[i])) * int32_t(weight);
}

// The portable arithmetic of AccumulateTwoRowsSse2, from sample `from` on: the vector loop leaves
// its last samples to it, and builds without SSE2 give it the whole row.
void AccumulateTwoRowsScalar(int32_t* __restrict sums, const uint8_t* __restrict first,
                             const uint8_t* __restrict second, int16_t firstWeight,
                             int16_t secondWeight, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i)
    sums[i] += first[i] * firstWeight + second[i] * secondWeight;
}

#if defined(ORVESSA_SSE2_RESAMPLE_LOOPS)
// Two source rows at a time: their bytes interleaved, so one multiply-add of 16-bit pairs sums
// both rows' share of four samples, and the sums are read and written once for the two.
void AccumulateTwoRowsSse2(int32_t* __restrict sums, const uint8_t* __restrict first,
                           const uint8_t* __restrict second, int16_t firstWeight,
                           int16_t secondWeight, size_t count) {
  const __m128i weights =
      _mm_set1_epi32(int32_t(uint32_t(uint16_t(secondWeight)) << 16 | uint16_t(firstWeight)));
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i));
    const __m128i low = _mm_unpacklo_epi8(a, b);
    const __m128i high = _mm_unpackhi_epi8(a, b);
    const __m128i products[4] = {
        _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights),
        _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights),
        _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights),
        _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights),
    };
    for (int q = 0; q < 4; ++q) {
      auto* at = reinterpret_cast<__m128i*>(sums + i + 4 * q);
      _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), products[q]));
    }
  }
  AccumulateTwoRowsScalar(sums, first, second, firstWeight, secondWeight, i, count);
}
#endif

void AccumulateTwoRows([[maybe_unused]] ResampleLoops loops, int32_t* sums, const uint8_t* first,
                       const uint8_t* second, int16_t firstWeight, int16_t secondWeight,
                       size_t count) {
#if defined(ORVESSA_SSE2_RESAMPLE_LOOPS)
  if (loops == ResampleLoops::Sse2) {
    AccumulateTwoRowsSse2(sums, first, second, firstWeight, secondWeight, count);
    return;
  }
#endif
  AccumulateTwoRowsScalar(sums, first, second, firstWeight, secondWeight, 0, count);
}

ORVESSA_VECTORISE void NarrowRow(uint8_t* __restrict row, const int32_t* __restrict sums,
                                 size_t count) {
  // Clamped in 16 bits, where the baseline instruction set has a vector minimum and maximum;
  // the cubic kernel's lobes reach below 0 and above 255 beside an edge.
#pragma GCC ivdep
  for (size_t i = 0; i < count; ++i) {
    row[i] = uint8_t(
        std::clamp(int16_t((sums[i] + kRounding) >> kWeightBits), int16_t{0}, int16_t{255}));
  }
}

// The portable arithmetic of ResampleHorizontallySse2: each channel summed over the window from
// the same rounding term, shifted down and clamped to a byte as its two saturating packs do.
void ResampleHorizontallyScalar(uint32_t* __restrict out, const uint8_t* __restrict row,
                                const AxisWeights& axis, int newWidth) {
  for (int x = 0; x < newWidth; ++x) {
    const uint8_t* pixels = row + size_t(axis.First[x]) * kChannels;
    const int16_t* weights = axis.Of(x);
    uint8_t bytes[kChannels];
    for (int c = 0; c < kChannels; ++c) {
      int32_t sum = kRounding;
      for (int k = 0; k < axis.Stride; ++k) sum += pixels[k * kChannels + c] * weights[k];
      bytes[c] = uint8_t(std::clamp(sum >> kWeightBits, 0, 255));
    }
    std::memcpy(out + x, bytes, sizeof bytes);
    out[x] |= 0xff000000u;
  }
}

#if defined(ORVESSA_SSE2_RESAMPLE_LOOPS)
// One new row from a row already resampled vertically (kChannels bytes per source pixel). Two
// taps at a time, as in AccumulateTwoRowsSse2: both pixels' channels interleaved, one
// multiply-add sums them for all four channels. Windows are stored with an even count of
// weights, and the row has room for the pixel that an odd window's zero weight reads past its end.
void ResampleHorizontallySse2(uint32_t* __restrict out, const uint8_t* __restrict row,
                              const AxisWeights& axis, int newWidth) {
  const __m128i zero = _mm_setzero_si128();
  for (int x = 0; x < newWidth; ++x) {
    const uint8_t* pixels = row + size_t(axis.First[x]) * kChannels;
    const int16_t* weights = axis.Of(x);
    __m128i sums = _mm_set1_epi32(kRounding);
    for (int k = 0; k < axis.Stride; k += 2) {
      int64_t two;
      int32_t pair;
      std::memcpy(&two, pixels + k * kChannels, sizeof two);
      std::memcpy(&pair, weights + k, sizeof pair);
      const __m128i both = _mm_cvtsi64_si128(two);
      const __m128i interleaved = _mm_unpacklo_epi8(both, _mm_srli_si128(both, 4));
      sums = _mm_add_epi32(
          sums, _mm_madd_epi16(_mm_unpacklo_epi8(interleaved, zero), _mm_set1_epi32(pair)));
    }
    const __m128i narrowed = _mm_srai_epi32(sums, kWeightBits);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(narrowed, narrowed), zero);
    out[x] = uint32_t(_mm_cvtsi128_si32(bytes)) | 0xff000000u;
  }
}
#endif

void ResampleHorizontally([[maybe_unused]] ResampleLoops loops, uint32_t* out, const uint8_t* row,
                          const AxisWeights& axis, int newWidth) {
#if defined(ORVESSA_SSE2_RESAMPLE_LOOPS)
  if (loops == ResampleLoops::Sse2) {
    ResampleHorizontallySse2(out, row, axis, newWidth);
    return;
  }
#endif
  ResampleHorizontallyScalar(out, row, axis, newWidth);
}

// Buffers kept from one picture to the next, so a batch does not allocate per file.
struct Workspace {
  AxisWeights Horizontal;
  AxisWeights Vertical;
  std::vector<int32_t> Sums;
  std::vector<uint8_t> Row;
};

}  // namespace

void DrawPictureScaled(Picture& destination, const Picture& source) {
  DrawPictureScaledWith(kBuiltResampleLoops, destination, source);
}

void DrawPictureScaledWith(ResampleLoops loops, Picture& destination, const Picture& source) {
  if (destination.IsNull() || source.IsNull()) return;
  static_assert(sizeof(uint32_t) == kChannels);
  thread_local Workspace work;
  const int newWidth = destination.Width();
  const int newHeight = destination.Height();
  const PictureArea shown = source.ShownArea();
  ComputeWeights(source.Width(), {shown.Left, shown.Width}, newWidth, work.Horizontal);
  ComputeWeights(source.Height(), {shown.Top, shown.Height}, newHeight, work.Vertical);

  const size_t rowBytes = size_t(source.Width()) * kChannels;
  work.Sums.resize(rowBytes);
  work.Row.resize(rowBytes + kChannels);
  for (int y = 0; y < newHeight; ++y) {
    std::fill(work.Sums.begin(), work.Sums.end(), 0);
    const int16_t* weights = work.Vertical.Of(y);
    const auto sourceRow = [&](int k) {
      return reinterpret_cast<const uint8_t*>(source.Row(work.Vertical.First[y] + k));
    };
    int k = 0;
    for (; k + 1 < work.Vertical.TapCount; k += 2) {
      AccumulateTwoRows(loops, work.Sums.data(), sourceRow(k), sourceRow(k + 1), weights[k],
                        weights[k + 1], rowBytes);
    }
    if (k < work.Vertical.TapCount && weights[k] != 0) {
      AccumulateRow(work.Sums.data(), sourceRow(k), weights[k], rowBytes);
    }
    NarrowRow(work.Row.data(), work.Sums.data(), rowBytes);
    ResampleHorizontally(loops, destination.Row(y), work.Row.data(), work.Horizontal, newWidth);
  }
}

}  // namespace orvessa::framework

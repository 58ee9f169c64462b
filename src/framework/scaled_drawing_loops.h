#pragma once

#include "framework/picture.h"

namespace orvessa::framework {

// The inner loops of DrawPictureScaled come in two builds with the same fixed-point arithmetic:
// SSE2 on x86-64, and portable C++ for every other processor (or for x86-64 itself when
// configured with ORVESSA_SCALAR_RESAMPLER). The portable loops are always compiled, so that
// every build can hold the two to the same pixels.
enum class ResampleLoops { Scalar, Sse2 };

// The SSE2 loops load eight bytes into a vector register at once, which only x86-64 offers.
#if defined(__SSE2__) && defined(__x86_64__)
#define ORVESSA_SSE2_RESAMPLE_LOOPS 1
inline constexpr bool kSse2ResampleLoopsBuilt = true;
#else
inline constexpr bool kSse2ResampleLoopsBuilt = false;
#endif

// DrawPictureScaled with the loops chosen; asking for SSE2 where it is not built gives the
// portable loops.
void DrawPictureScaledWith(ResampleLoops loops, Picture& destination, const Picture& source);

}  // namespace orvessa::framework

#pragma once

#include <cstdint>
#include <span>

namespace orvessa::kit {

// Tiny picture files, one for each format that the kit reads: 2 x 2 pixels of one colour.
inline constexpr int kSampleSide = 2;
std::span<const uint8_t> SampleJpeg();
std::span<const uint8_t> SamplePng();
std::span<const uint8_t> SampleTiff();

}  // namespace orvessa::kit

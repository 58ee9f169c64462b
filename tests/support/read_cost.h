#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace orvessa::test {

// What one read may cost in a fresh process.
struct ReadLimits {
  // The most the peak resident memory may rise. Not checked under the address sanitizer: it
  // keeps shadow memory for every block, touched or not, so a reservation the plain build never
  // faults in shows up as resident.
  int64_t peakRise = std::numeric_limits<int64_t>::max();
  double processorSeconds = std::numeric_limits<double>::infinity();
};

// Runs `readAsExpected` (whether the read came out as its case expects), reports on standard
// error what it cost, and exits 0 when it came out as expected within the limits. For a death
// test in the threadsafe style, whose fresh start of the test program has not yet raised its
// peak memory by anything else; the report says "as expected" only then.
[[noreturn]] void ReadAndExitWithTheCost(const std::string& name,
                                         const std::function<bool()>& readAsExpected,
                                         const ReadLimits& limits);

}  // namespace orvessa::test

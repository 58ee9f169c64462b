/*
 * Measures peak memory and processor time around one read in a fresh process, then ends that
 * process at once, with an exit status that stands for the whole verdict.
 */
#include "support/read_cost.h"

#include <cstdio>
#include <cstdlib>

#include "support/peak_memory.h"

namespace orvessa::test {

void ReadAndExitWithTheCost(const std::string& name, const std::function<bool()>& readAsExpected,
                            const ReadLimits& limits) {
  const int64_t peakBefore = PeakResidentBytes();
  const double cpuBefore = ProcessorSeconds();
  const bool asExpected = readAsExpected();
  const double cpu = ProcessorSeconds() - cpuBefore;
  // The peak never falls, so this rise is how far the read pushed the process's high-water mark.
  const int64_t rise = PeakResidentBytes() - peakBefore;
#if defined(__SANITIZE_ADDRESS__)
  const bool withinMemory = true;
#else
  const bool withinMemory = rise < limits.peakRise;
#endif
  const bool passed = asExpected && withinMemory && cpu < limits.processorSeconds;
  std::fprintf(stderr, "%s: %s, %.2f s of processor time, peak memory rose by %lld KB\n",
               name.c_str(), passed ? "as expected" : "unexpectedly read, refused or costly", cpu,
               static_cast<long long>(rise >> 10));
  // _Exit skips destructors and atexit handlers, so nothing after the read can change the status.
  std::_Exit(passed ? 0 : 1);
}

}  // namespace orvessa::test

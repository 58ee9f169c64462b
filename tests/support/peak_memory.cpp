/*
 * Both figures come from getrusage for the calling process: Linux reports peak memory in
 * kilobytes, hence the 1024, and processor time is user time plus system time.
 */
#include "support/peak_memory.h"

#include <sys/resource.h>

namespace orvessa::test {

int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t{usage.ru_maxrss} * 1024;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace orvessa::test

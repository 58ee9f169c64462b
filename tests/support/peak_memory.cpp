#include "support/peak_memory.h"

#include <sys/resource.h>

namespace orvessa::test {

int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t{usage.ru_maxrss} * 1024;
}

}  // namespace orvessa::test

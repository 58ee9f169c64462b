#pragma once

#include <cstdint>

namespace orvessa::test {

// The most resident memory this process has held so far, in bytes. A reader that allocates and
// fills a picture its file cannot back shows up here as a jump.
int64_t PeakResidentBytes();

// The processor time this process has used so far, in the program and in the kernel for it.
double CpuSeconds();

}  // namespace orvessa::test

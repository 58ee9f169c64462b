/*
 * Sets up memory reuse and ignores SIGXFSZ, so an oversized write fails with EFBIG.
 */
#include "framework/process_start.h"

#include <csignal>

#include "framework/memory_reuse.h"

namespace orvessa::framework {

void PrepareProcess() {
  KeepFreedMemoryForReuse();
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace orvessa::framework

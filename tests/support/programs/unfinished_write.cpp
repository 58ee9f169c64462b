// A process caught in the middle of a write: it starts writing the file named by its argument,
// says "writing" on its output once bytes are out, and waits for the signal that ends it.
#include <unistd.h>

#include <cstdio>

#include "framework/atomic_file.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  orvessa::framework::AtomicFile file(argv[1]);
  if (!file.IsOpen()) return 1;
  std::fputs("half a picture", file.Stream());
  std::fflush(file.Stream());
  std::puts("writing");
  std::fflush(stdout);
  for (;;) ::pause();
}

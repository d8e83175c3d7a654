// kosmodyn-batch: pictures, films, surveys and orbit set-ups of encounters
// without the menus. See src/batch/README.md.

#include <malloc.h>

#include "batch/command_line.h"

int main(int argc, char** argv) {
  // A survey's or a fit's runs each allocate and free the same buffers of a
  // few hundred KB (particles, frames, deflate state) thousands of times.
  // Above glibc's default threshold each came from a fresh mapping whose
  // pages all faulted in again: 22,000 faults in a 9 x 9 survey, a sixth of
  // its wall time on 14 cores. Kept in the heap, they are reused.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return kd::batch::RunCommandLine(argc, argv);
}

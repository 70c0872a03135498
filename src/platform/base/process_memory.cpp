/*
 * Reads resident memory from Linux's /proc and heap use from glibc's allocator statistics.
 */
#include "platform/base/process_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace ridgeline {

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  // The system counts pages: 500 pages of 4096 bytes are 2000 kB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapInUseKb() {
#if defined(__GLIBC__)
  struct mallinfo2 m = mallinfo2();
  // Adds the blocks mapped separately with mmap, which uordblks leaves out.
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#else
  return 0;
#endif
}

}  // namespace ridgeline

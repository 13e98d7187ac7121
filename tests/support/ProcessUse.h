#pragma once
// What the test process holds at one moment: open descriptors, threads, heap
// bytes in use and resident memory. A long run compares two of these to show
// that whatever it repeats gives back what it takes.

#include <cstddef>

namespace KvTest {

struct ProcessUse {
  size_t descriptors = 0;  // entries of /proc/self/fd
  size_t threads = 0;      // entries of /proc/self/task
  // Bytes handed out by the allocator and not yet freed: the sanitizer's own
  // count under a sanitizer (whose quarantine keeps freed blocks resident),
  // else the C library's.
  size_t heapBytes = 0;
  size_t residentBytes = 0;  // /proc/self/statm
};

ProcessUse MeasureProcessUse();

}  // namespace KvTest

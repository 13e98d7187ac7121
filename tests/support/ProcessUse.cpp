#include "tests/support/ProcessUse.h"

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

// Present only when a sanitizer's allocator replaces the C library's; its
// counts are then the true ones, since the C library's see nothing.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace KvTest {
namespace {

size_t CountEntries(const char* directory) {
  size_t count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    ++count;
  return count;
}

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total = 0;
  size_t resident = 0;
  if (!(statm >> total >> resident)) return 0;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

size_t HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

ProcessUse MeasureProcessUse() {
  ProcessUse use;
  // The listing's own descriptor is open while it counts, each time alike.
  use.descriptors = CountEntries("/proc/self/fd");
  use.threads = CountEntries("/proc/self/task");
  use.heapBytes = HeapBytes();
  use.residentBytes = ResidentBytes();
  return use;
}

}  // namespace KvTest

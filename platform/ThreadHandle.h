#pragma once
// A system thread as the original platform has it: it starts at once, its end
// can be awaited with a time-out, and it has a 32-bit id. There is no way to
// kill it: whoever holds the handle waits for the end before letting it go.

#include <functional>
#include <thread>

#include "platform/SyncEvent.h"
#include "platform/WinTypes.h"

namespace Platform {

class CThreadHandle {
 public:
  // Runs body on a new thread. Throws std::system_error when the system
  // cannot make one.
  explicit CThreadHandle(std::function<void()> body);
  CThreadHandle(const CThreadHandle&) = delete;
  CThreadHandle& operator=(const CThreadHandle&) = delete;
  // Waits for the body to return: a thread never outlives what it uses.
  ~CThreadHandle();

  // True when the body has returned within the time-out (INFINITE: no limit).
  bool WaitForEnd(DWORD timeoutMs);
  DWORD GetId() const { return m_id; }

 private:
  const DWORD m_id;
  CSyncEvent m_ended{true, false};
  std::thread m_thread;
};

// The id of the calling thread, the same one its handle reports; never 0.
DWORD CurrentThreadId();

}  // namespace Platform

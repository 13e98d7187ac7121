#pragma once
// Event objects as the original platform has them: manual- or auto-reset,
// set, reset and pulse, with waits on one event or on whichever of several
// comes first.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace Platform {

class CSyncEvent {
 public:
  CSyncEvent(bool manualReset, bool initialState);
  CSyncEvent(const CSyncEvent&) = delete;
  CSyncEvent& operator=(const CSyncEvent&) = delete;
  ~CSyncEvent();

  // A manual-reset event stays signalled and releases every waiter; an
  // auto-reset one releases exactly one waiter, or stays signalled until one comes.
  void Set();
  void Reset();
  // Releases the waiters present now (all of them, or one for auto-reset) and
  // leaves the event not signalled.
  void Pulse();

  // True when the event is (or becomes) signalled within the time-out;
  // INFINITE waits without limit. An auto-reset event is consumed.
  bool Wait(DWORD timeoutMs);

  bool IsManualReset() const { return m_manualReset; }

 private:
  struct Waiter;
  friend int WaitForAny(std::span<CSyncEvent* const> events, DWORD timeoutMs);

  void Release(bool all);

  const bool m_manualReset;
  bool m_signalled;
  std::vector<Waiter*> m_waiters;  // in arrival order, so the longest waiter goes first
};

// Waits until one of the events is signalled. Returns the index of the event
// that ended the wait (the lowest one when several are signalled), or -1 when
// the time-out ran out. Only that event is consumed, and only when it is
// auto-reset.
int WaitForAny(std::span<CSyncEvent* const> events, DWORD timeoutMs);

// A named event is shared by every creator of the same name while one of them
// holds it; a later creator gets the existing event as it is. An empty or
// null name makes a private event.
std::shared_ptr<CSyncEvent> CreateSyncEvent(bool manualReset, bool initialState,
                                            const wchar_t* name);

}  // namespace Platform

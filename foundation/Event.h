#pragma once
// Event objects that threads signal one another with: manual-reset events stay
// set until reset, auto-reset events release one waiter and reset themselves.

#include <memory>

#include "platform/SyncEvent.h"
#include "platform/WinTypes.h"

class CEvent {
 public:
  // A named event is shared with every other event of that name in the
  // process; null makes a private one.
  CEvent(bool manualReset, bool initialState, const wchar_t* name = nullptr);
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;
  virtual ~CEvent();

  Platform::CSyncEvent* GetHandle() const { return m_handle.get(); }

  // True when signalled within the time-out (INFINITE: no limit), false when
  // it ran out. Waiting consumes an auto-reset event.
  bool Wait(DWORD timeoutMs);
  // Waits without limit.
  void Wait();

  void Set();
  void Reset();
  // Releases the threads waiting now and leaves the event reset.
  void Pulse();

 private:
  void Create(bool manualReset, bool initialState, const wchar_t* name);

  std::shared_ptr<Platform::CSyncEvent> m_handle;
};

class CManualResetEvent : public CEvent {
 public:
  explicit CManualResetEvent(bool initialState = false) : CEvent(true, initialState) {}
  CManualResetEvent(const wchar_t* name, bool initialState) : CEvent(true, initialState, name) {}
};

class CAutoResetEvent : public CEvent {
 public:
  explicit CAutoResetEvent(bool initialState = false) : CEvent(false, initialState) {}
  CAutoResetEvent(const wchar_t* name, bool initialState) : CEvent(false, initialState, name) {}
};

// Waits for whichever of two events is signalled first: 0 for the first, 1 for
// the second (the first wins when both are), -1 when the time-out ran out.
// Only the event that ended the wait is consumed.
int WaitForEitherEvent(CEvent& first, CEvent& second, DWORD timeoutMs = INFINITE);

#pragma once
// Base of a class that runs its own thread. The derived class supplies the
// body, which watches the stop event and returns when it is set. A thread is
// never killed: stopping asks, then waits, and the object never lets go of a
// thread that still runs.

#include <memory>

#include "foundation/Event.h"
#include "platform/ThreadHandle.h"
#include "platform/WinTypes.h"

class CThread {
 public:
  CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;
  // Stops a thread that still runs and waits for its end without limit. A
  // derived class must stop its thread in its own destructor: by the time this
  // one runs, the derived members the body uses are gone.
  virtual ~CThread();

  // Starts the body on a new thread. An ended previous run is released first;
  // a run that is still going throws "Thread already running".
  virtual void Start();
  // Sets the stop event and waits up to the time-out (INFINITE: no limit).
  // True when the thread has ended and the object is idle; false when it still
  // runs after the time-out: it is then still held and still told to stop.
  virtual bool Stop(DWORD timeoutMs);
  // Sets the stop event only.
  virtual void RequestStop();

  // True when there is no thread or it has ended within the time-out.
  bool Wait(DWORD timeoutMs);
  // Waits for the end without limit.
  void Wait();
  bool IsRunning() { return !Wait(0); }

  CManualResetEvent& GetStopEvent() { return m_stopEvent; }
  // 0 when there is no thread. For the owner's thread; the body itself asks
  // Platform::CurrentThreadId.
  DWORD GetThreadId() const { return m_threadId; }

 protected:
  // The thread body. It returns the thread's exit code, which nothing here
  // reads; an exception that escapes it simply ends the thread.
  virtual DWORD Run() = 0;

 private:
  void ThreadProc();

  std::unique_ptr<Platform::CThreadHandle> m_thread;  // null: no thread
  DWORD m_threadId = 0;
  CManualResetEvent m_stopEvent{false};
};

/*
 * Runs a derived class's Run on a platform thread and stops it by asking: Stop sets a manual-reset
 * event and drops the handle only after the thread has ended, and ThreadProc swallows whatever Run
 * throws.
 */
#include "foundation/Thread.h"

#include <system_error>

#include "foundation/Exception.h"

CThread::CThread() = default;

CThread::~CThread() {
  try {
    Stop(INFINITE);
  } catch (...) {
    // A destructor reports nothing.
  }
  // Stop without limit has waited for the end; releasing the handle joins.
  m_thread.reset();
}

void CThread::Start() {
  // An ended run is released, so Start works again after the body returned on its own.
  if (m_thread && !IsRunning()) Stop(INFINITE);
  if (m_thread) throw Win32::CException(L"CThread::Start()", L"Thread already running");
  m_threadId = 0;
  // The event stays set after the last Stop; left set, a new body would stop at once.
  m_stopEvent.Reset();
  try {
    m_thread = std::make_unique<Platform::CThreadHandle>([this] { ThreadProc(); });
  } catch (const std::system_error& e) {
    throw Win32::CWin32Exception(L"CThread::Start() - _beginthreadex",
                                 static_cast<DWORD>(e.code().value()));
  }
  m_threadId = m_thread->GetId();
}

bool CThread::Stop(DWORD timeoutMs) {
  if (!m_thread) return true;
  m_stopEvent.Set();
  // On time-out the handle is kept, so a thread that still runs is not let go.
  if (!m_thread->WaitForEnd(timeoutMs)) return false;
  m_thread.reset();
  m_threadId = 0;
  return true;
}

void CThread::RequestStop() {
  if (m_thread) m_stopEvent.Set();
}

bool CThread::Wait(DWORD timeoutMs) {
  if (!m_thread) return true;
  return m_thread->WaitForEnd(timeoutMs);
}

void CThread::Wait() {
  if (!Wait(INFINITE)) {
    throw Win32::CException(L"CThread::Wait()", L"Unexpected timeout on infinite wait");
  }
}

void CThread::ThreadProc() {
  try {
    Run();
  } catch (...) {
    // Nothing may escape the thread; it simply ends.
  }
}

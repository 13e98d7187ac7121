#include "platform/ThreadHandle.h"

#include <atomic>

namespace Platform {
namespace {

std::atomic<DWORD> g_lastThreadId{0};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId() {
  DWORD id;
  do {
    id = ++g_lastThreadId;
  } while (id == 0);  // 0 means "no thread" to callers
  return id;
}

}  // namespace

CThreadHandle::CThreadHandle(std::function<void()> body)
    : m_id(NewThreadId()),
      m_thread([this, body = std::move(body)] {
        t_threadId = m_id;
        try {
          body();
        } catch (...) {
          // An escaping exception ends the thread as a return would.
        }
        m_ended.Set();
      }) {}

CThreadHandle::~CThreadHandle() {
  if (m_thread.joinable()) m_thread.join();
}

bool CThreadHandle::WaitForEnd(DWORD timeoutMs) {
  // The ended event is manual-reset, so every waiter sees it and none consumes it.
  return m_ended.Wait(timeoutMs);
}

DWORD CurrentThreadId() {
  if (t_threadId == 0) t_threadId = NewThreadId();
  return t_threadId;
}

}  // namespace Platform

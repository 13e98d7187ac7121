#include "controller/EventQueue.h"

void CEventQueue::SetLimit(uint32_t limit) {
  CScopedLock lock(m_lock);
  m_limit = limit;
}

uint32_t CEventQueue::GetLimit() const {
  CScopedLock lock(m_lock);
  return m_limit;
}

void CEventQueue::Post(std::unique_ptr<CControllerEvent> event, CEvent* stopEvent) {
  // The lock is never held while waiting, and the size is tested again after
  // each wake: a "space" signal left by an earlier take may end a wait while
  // the queue is still full.
  bool stopping = false;
  for (;;) {
    bool pushed = false;
    bool first = false;
    {
      CScopedLock lock(m_lock);
      if (stopping || stopEvent == nullptr || m_limit == 0 || m_events.size() < m_limit) {
        m_events.push_back(std::move(event));
        pushed = true;
        first = m_events.size() == 1;
      }
    }
    if (pushed) {
      // Signalled outside the lock, so the woken consumer does not find it
      // held. Only the take that empties the queue resets the signal, so it
      // is already set unless this was the only event.
      if (first) m_notEmpty.Set();
      return;
    }
    if (WaitForEitherEvent(m_space, *stopEvent) != 0) stopping = true;
  }
}

std::unique_ptr<CControllerEvent> CEventQueue::Take(bool* more) {
  std::unique_ptr<CControllerEvent> event;
  {
    CScopedLock lock(m_lock);
    if (m_events.empty()) {
      if (more) *more = false;
      return nullptr;
    }
    event = std::move(m_events.front());
    m_events.pop_front();
    // Reset under the lock: a push after it sets the signal again.
    if (m_events.empty()) m_notEmpty.Reset();
    if (more) *more = !m_events.empty();
  }
  // Outside the lock, so the producer it releases does not find it held.
  m_space.Set();
  return event;
}

void CEventQueue::Clear() {
  std::deque<std::unique_ptr<CControllerEvent>> dropped;
  {
    CScopedLock lock(m_lock);
    dropped.swap(m_events);
  }
  // Deleted outside the lock: a message event's release must not hold up the producer.
}

size_t CEventQueue::GetSize() const {
  CScopedLock lock(m_lock);
  return m_events.size();
}

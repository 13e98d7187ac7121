#pragma once
// The bounded queue where the two threads meet: the communication thread
// posts, the user-interface thread takes. A producer that finds the queue
// full waits for room or for its own thread's stop event, so the socket is
// never read faster than the interface applies the data, and a shut-down
// still ends a blocked producer.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "controller/ControllerEvent.h"
#include "foundation/CriticalSection.h"
#include "foundation/Event.h"

class CEventQueue {
 public:
  CEventQueue() = default;
  CEventQueue(const CEventQueue&) = delete;
  CEventQueue& operator=(const CEventQueue&) = delete;
  ~CEventQueue() = default;

  // 0: unlimited.
  void SetLimit(uint32_t limit);
  uint32_t GetLimit() const;

  // Appends the event. While the queue is full it waits for room or for the
  // stop event; once that is set the event is appended anyway (the queue then
  // holds more than the limit until the stopping producer ends). Without a
  // stop event it never waits.
  void Post(std::unique_ptr<CControllerEvent> event, CEvent* stopEvent);
  // The front event, null when there is none; `more` tells whether events
  // are still waiting after it.
  std::unique_ptr<CControllerEvent> Take(bool* more);
  // Moves every waiting event, in order, to the back of `into` under one
  // lock and sets "space" once: a consumer slower than the producer then
  // wakes it once per batch instead of once per event. Returns the number
  // moved.
  size_t TakeAll(std::deque<std::unique_ptr<CControllerEvent>>& into);
  // Deletes every waiting event; the two signals stay as they are.
  void Clear();
  size_t GetSize() const;

  // Set while events wait.
  CManualResetEvent& GetNotEmptyEvent() { return m_notEmpty; }
  // Set by every take; releases one waiting producer.
  CAutoResetEvent& GetSpaceEvent() { return m_space; }

 private:
  mutable CCriticalSection m_lock;  // guards the limit and the events
  uint32_t m_limit = 0;
  std::deque<std::unique_ptr<CControllerEvent>> m_events;
  CManualResetEvent m_notEmpty{false};
  CAutoResetEvent m_space{false};
};

/*
 * Implements the events with one process-wide mutex and a list of waiting threads per event. A
 * wait that finds no signalled event registers a stack-held Waiter with every event it watches and
 * sleeps on that waiter's own condition variable. Set and Pulse hand the event over by writing the
 * event's index into woken. The waiter removes itself from every list before returning. Named
 * events are kept in a separate map of weak references.
 */
#include "platform/SyncEvent.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace Platform {
namespace {

// One lock guards every event, so that a wait on several events can look at
// them all and consume exactly one in a single step.
std::mutex& EventsLock() {
  static std::mutex lock;
  return lock;
}

// INFINITE gives no deadline. Any other value is measured on the steady clock, so changes to the
// wall clock neither stretch nor shorten the wait.
std::optional<std::chrono::steady_clock::time_point> Deadline(DWORD timeoutMs) {
  if (timeoutMs == INFINITE) return std::nullopt;
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

struct CSyncEvent::Waiter {
  // Points at the caller's array, which stays alive on the waiting thread's stack for as long as
  // the waiter is registered.
  std::span<CSyncEvent* const> events;
  int woken = -1;  // index of the event that released this waiter
  std::condition_variable wake;
};

CSyncEvent::CSyncEvent(bool manualReset, bool initialState)
    : m_manualReset(manualReset), m_signalled(initialState) {}

CSyncEvent::~CSyncEvent() = default;

void CSyncEvent::Release(bool all) {
  for (Waiter* waiter : m_waiters) {
    if (waiter->woken >= 0) continue;  // already released by another event
    // The waiter's index for this event is found by searching its span. If an event is listed
    // twice, the lower index is reported.
    const auto at = std::find(waiter->events.begin(), waiter->events.end(), this);
    waiter->woken = static_cast<int>(at - waiter->events.begin());
    waiter->wake.notify_one();
    // With all false, only the first waiter not yet released gets the event.
    if (!all) return;
  }
}

void CSyncEvent::Set() {
  std::lock_guard lock(EventsLock());
  if (m_manualReset) {
    m_signalled = true;
    Release(true);
    return;
  }
  // Waiters already released by another event are not counted, since Release would skip them too.
  const bool anyWaiting = std::any_of(m_waiters.begin(), m_waiters.end(),
                                      [](const Waiter* w) { return w->woken < 0; });
  if (anyWaiting) {
    Release(false);  // handed straight to one waiter: nobody else can take it
  } else {
    m_signalled = true;
  }
}

void CSyncEvent::Reset() {
  std::lock_guard lock(EventsLock());
  m_signalled = false;
}

void CSyncEvent::Pulse() {
  std::lock_guard lock(EventsLock());
  Release(m_manualReset);
  // Cleared even when nobody was waiting, so a pulse with no waiters leaves no trace.
  m_signalled = false;
}

bool CSyncEvent::Wait(DWORD timeoutMs) {
  CSyncEvent* const self[] = {this};
  return WaitForAny(self, timeoutMs) == 0;
}

int WaitForAny(std::span<CSyncEvent* const> events, DWORD timeoutMs) {
  std::unique_lock lock(EventsLock());
  for (size_t i = 0; i < events.size(); ++i) {
    if (!events[i]->m_signalled) continue;
    if (!events[i]->m_manualReset) events[i]->m_signalled = false;
    return static_cast<int>(i);
  }
  // A zero time-out is a pure test, and nothing is registered.
  if (timeoutMs == 0) return -1;

  CSyncEvent::Waiter waiter;
  waiter.events = events;
  for (CSyncEvent* event : events) event->m_waiters.push_back(&waiter);
  const auto deadline = Deadline(timeoutMs);
  while (waiter.woken < 0) {
    if (!deadline) {
      waiter.wake.wait(lock);
    } else if (waiter.wake.wait_until(lock, *deadline) == std::cv_status::timeout) {
      break;
    }
  }
  // Must run before waiter leaves scope, because each event holds a raw pointer to it.
  for (CSyncEvent* event : events) std::erase(event->m_waiters, &waiter);
  return waiter.woken;
}

std::shared_ptr<CSyncEvent> CreateSyncEvent(bool manualReset, bool initialState,
                                            const wchar_t* name) {
  if (name == nullptr || *name == L'\0') {
    return std::make_shared<CSyncEvent>(manualReset, initialState);
  }
  static std::mutex namesLock;
  static std::map<std::wstring, std::weak_ptr<CSyncEvent>> names;
  std::lock_guard lock(namesLock);
  // Expired entries are pruned on each named call, so dead names do not pile up.
  std::erase_if(names, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = names[name];
  // An existing event is returned as it is; the later call's manualReset and initialState are
  // ignored.
  if (auto existing = slot.lock()) return existing;
  auto created = std::make_shared<CSyncEvent>(manualReset, initialState);
  slot = created;
  return created;
}

}  // namespace Platform

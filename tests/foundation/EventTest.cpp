/*
 * Exercises manual-reset and auto-reset events and the two-event wait: whether a set stays or is
 * consumed by one wait, how pulses and names behave, and which event ends a WaitForEitherEvent.
 * Cross-thread cases use CWaiter, a thread that waits once and then sets its own manual done
 * event, so a test can wait with a bound for whichever waiter finished. kMustHappenMs bounds what
 * must occur, and kMustNotHappenMs is the window in which something must not occur.
 */
#include "foundation/Event.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/Timeouts.h"

using KvTest::kMustHappenMs;
using KvTest::kMustNotHappenMs;

namespace {

// A thread that waits once on an event and tells when it was released.
class CWaiter {
 public:
  // The thread starts inside the initializer list; m_thread is declared last, so m_done and
  // m_released exist before the thread runs.
  explicit CWaiter(CEvent& event)
      : m_thread([this, &event] {
          m_released = event.Wait(kMustHappenMs);
          m_done.Set();
        }) {}
  // Joins without cancelling, so for a waiter that is never released, destruction blocks until its
  // kMustHappenMs wait runs out.
  ~CWaiter() { m_thread.join(); }
  bool Done(DWORD timeoutMs) { return m_done.Wait(timeoutMs); }
  CEvent& DoneEvent() { return m_done; }
  bool Released() const { return m_released; }

 private:
  CManualResetEvent m_done;
  std::atomic<bool> m_released{false};
  std::thread m_thread;
};

}  // namespace

TEST(Event, ZeroWaitOnAnUnsignalledEventAnswersFalse) {
  CManualResetEvent manual;
  CAutoResetEvent automatic;
  EXPECT_FALSE(manual.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(kMustNotHappenMs));
}

TEST(Event, ManualResetStaysSetUntilReset) {
  CManualResetEvent event(true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  event.Wait();  // returns at once
  EXPECT_TRUE(event.Wait(0));
}

TEST(Event, AutoResetIsConsumedByTheWaitThatTakesIt) {
  CAutoResetEvent event(true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  event.Set();  // a second set before a wait adds nothing
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, OneSetOfAnAutoResetEventReleasesExactlyOneOfTwoWaiters) {
  CAutoResetEvent event;
  CWaiter first(event);
  CWaiter second(event);
  // Whether the waiters already wait or not, exactly one of them takes the set.
  event.Set();
  // Gives 0 or 1 for the done event that fired first, or -1 on timeout; the first to finish is the
  // waiter that took the set.
  const int firstDone = WaitForEitherEvent(first.DoneEvent(), second.DoneEvent(), kMustHappenMs);
  ASSERT_NE(firstDone, -1);
  CWaiter& released = firstDone == 0 ? first : second;
  CWaiter& waiting = firstDone == 0 ? second : first;
  EXPECT_TRUE(released.Released());
  // The single set was taken, so the other waiter must still be blocked.
  EXPECT_FALSE(waiting.Done(kMustNotHappenMs));
  event.Set();
  EXPECT_TRUE(waiting.Done(kMustHappenMs));
  EXPECT_TRUE(waiting.Released());
  // Each set was consumed by exactly one waiter, so none is left stored.
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, PulseReleasesWaitersAndLeavesTheEventReset) {
  for (const bool manual : {true, false}) {
    // The same checks run for a manual-reset and an auto-reset event.
    CEvent event(manual, false);
    event.Pulse();  // nobody waits: nothing is kept
    EXPECT_FALSE(event.Wait(0)) << manual;
    CWaiter waiter(event);
    // The waiter may not wait yet when a pulse comes; pulse until it is released.
    while (!waiter.Done(10)) event.Pulse();
    EXPECT_TRUE(waiter.Released()) << manual;
    // Even a manual-reset event is unset after the pulse that released the waiter.
    EXPECT_FALSE(event.Wait(0)) << manual;
  }
}

TEST(Event, NamedEventsOfOneNameAreOneEvent) {
  // Both objects open one shared event through the same name, so a set through one is seen through
  // the other.
  CManualResetEvent first(L"kv-test-event", false);
  CManualResetEvent second(L"kv-test-event", false);
  CManualResetEvent other(L"kv-test-other", false);
  first.Set();
  EXPECT_TRUE(second.Wait(0));
  EXPECT_FALSE(other.Wait(0));
}

TEST(WaitForEitherEvent, AnswersWhichEventEndedTheWait) {
  CAutoResetEvent space;
  CManualResetEvent stop;
  // -1 means neither event was set within the timeout.
  EXPECT_EQ(WaitForEitherEvent(space, stop, 0), -1);
  EXPECT_EQ(WaitForEitherEvent(space, stop, kMustNotHappenMs), -1);
  space.Set();
  EXPECT_EQ(WaitForEitherEvent(space, stop, 0), 0);
  EXPECT_FALSE(space.Wait(0));  // consumed by that wait
  stop.Set();
  EXPECT_EQ(WaitForEitherEvent(space, stop, 0), 1);
  EXPECT_TRUE(stop.Wait(0));  // manual reset: still set
}

TEST(WaitForEitherEvent, WhenBothAreSetTheFirstWinsAndOnlyItIsConsumed) {
  CAutoResetEvent first;
  CAutoResetEvent second;
  first.Set();
  second.Set();
  EXPECT_EQ(WaitForEitherEvent(first, second, 0), 0);
  EXPECT_FALSE(first.Wait(0));
  EXPECT_TRUE(second.Wait(0));
}

TEST(WaitForEitherEvent, ABlockedWaitIsReleasedByEitherEvent) {
  for (const int which : {0, 1}) {
    CAutoResetEvent space;
    CManualResetEvent stop;
    std::atomic<int> answer{-2};
    CManualResetEvent done;
    std::thread producer([&] {
      answer = WaitForEitherEvent(space, stop, kMustHappenMs);
      done.Set();
    });
    (which == 0 ? static_cast<CEvent&>(space) : stop).Set();
    EXPECT_TRUE(done.Wait(kMustHappenMs));
    producer.join();
    // The answer is the index of the event that was set.
    EXPECT_EQ(answer, which);
  }
}

TEST(WaitForEitherEvent, AnAutoResetSetGoesToTheWaiterItWakes) {
  // A producer waits on space-or-stop while another thread waits on space
  // alone; one set of space releases exactly one of them.
  CAutoResetEvent space;
  CManualResetEvent stop;
  CManualResetEvent producerDone;
  std::atomic<int> producerAnswer{-2};
  std::thread producer([&] {
    producerAnswer = WaitForEitherEvent(space, stop, kMustHappenMs);
    producerDone.Set();
  });
  CWaiter other(space);
  space.Set();
  const int firstDone = WaitForEitherEvent(producerDone, other.DoneEvent(), kMustHappenMs);
  ASSERT_NE(firstDone, -1);
  // The producer took the set, so the other waiter needs a second set of space; otherwise the
  // waiter took it and only stop can end the producer's wait, which then answers 1.
  if (firstDone == 0) {
    EXPECT_FALSE(other.Done(kMustNotHappenMs));
    space.Set();
    EXPECT_TRUE(other.Done(kMustHappenMs));
  } else {
    EXPECT_FALSE(producerDone.Wait(kMustNotHappenMs));
    stop.Set();
    EXPECT_TRUE(producerDone.Wait(kMustHappenMs));
  }
  producer.join();
  EXPECT_EQ(producerAnswer, firstDone == 0 ? 0 : 1);
  EXPECT_TRUE(other.Released());
  // Each set of space was consumed, so nothing is left stored.
  EXPECT_FALSE(space.Wait(0));
}

TEST(Event, InfiniteWaitReturnsWhenSetFromAnotherThread) {
  CAutoResetEvent event;
  std::thread setter([&] { event.Set(); });
  // Wait() without a timeout blocks until the setter thread's set, which it consumes.
  EXPECT_NO_THROW(event.Wait());
  setter.join();
  EXPECT_FALSE(event.Wait(0));
}

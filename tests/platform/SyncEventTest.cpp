/*
 * Tests the platform event object and the thread handle. The first constructor argument chooses
 * manual reset and the second the initial state, as the cases below show. WaitForAny picks the
 * lowest signalled index and consumes an auto-reset event. Set on a manual event releases every
 * waiter and stays set, while Pulse releases only the current waiters and leaves it clear. Named
 * events are shared only while held, and a thread's end is awaited with a timeout or on
 * destruction.
 */
#include "platform/SyncEvent.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ThreadHandle.h"
#include "tests/support/Timeouts.h"

using Platform::CSyncEvent;
using KvTest::kMustHappenMs;
using KvTest::kMustNotHappenMs;

// a is clear, b is manual and set, and c is auto-reset and set; a zero timeout only polls. So b
// wins twice, then c once after b's reset, and then nothing remains.
TEST(SyncEvent, WaitForAnyTakesTheLowestSignalledIndex) {
  CSyncEvent a(false, false), b(true, true), c(false, true);
  CSyncEvent* const events[] = {&a, &b, &c};
  EXPECT_EQ(Platform::WaitForAny(events, 0), 1);
  EXPECT_EQ(Platform::WaitForAny(events, 0), 1);  // manual reset: still set
  b.Reset();
  EXPECT_EQ(Platform::WaitForAny(events, 0), 2);
  EXPECT_EQ(Platform::WaitForAny(events, kMustNotHappenMs), -1);  // c was consumed
}

TEST(SyncEvent, ManualSetReleasesEveryWaiterAtOnce) {
  CSyncEvent gate(true, false);
  CSyncEvent allDone(true, false);
  std::atomic<int> released{0};
  std::vector<std::unique_ptr<Platform::CThreadHandle>> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(std::make_unique<Platform::CThreadHandle>([&] {
      // Each waiter counts its own release, and the third to count sets allDone, so the main
      // thread waits once for all three.
      if (gate.Wait(kMustHappenMs) && ++released == 3) allDone.Set();
    }));
  }
  gate.Set();
  EXPECT_TRUE(allDone.Wait(kMustHappenMs));
  // A manual event stays set after Set, so a later wait returns at once.
  EXPECT_TRUE(gate.Wait(0));
}

TEST(SyncEvent, ManualPulseReleasesTheWaitersPresentAndKeepsNothing) {
  CSyncEvent gate(true, false);
  CSyncEvent pace(true, false);  // never set: a bounded pause between pulses
  std::atomic<int> released{0};
  Platform::CThreadHandle first([&] { released += gate.Wait(kMustHappenMs); });
  Platform::CThreadHandle second([&] { released += gate.Wait(kMustHappenMs); });
  // A waiter may not wait yet when a pulse comes; pulse until both are released.
  while (!(first.WaitForEnd(0) && second.WaitForEnd(0))) {
    gate.Pulse();
    pace.Wait(10);
  }
  EXPECT_EQ(released, 2);
  // The pulses leave the event clear, unlike Set.
  EXPECT_FALSE(gate.Wait(0));
}

TEST(SyncEvent, NamedEventIsSharedOnlyWhileHeld) {
  auto first = Platform::CreateSyncEvent(true, true, L"kv-shared");
  auto again = Platform::CreateSyncEvent(false, false, L"kv-shared");
  // While the first holder lives, the same name yields the very same object, whatever flags the
  // second call passes.
  EXPECT_EQ(first, again);
  EXPECT_TRUE(again->IsManualReset());  // the existing event as it is
  first.reset();
  again.reset();
  // With both holders gone the name makes a new event, created clear as asked.
  auto fresh = Platform::CreateSyncEvent(false, false, L"kv-shared");
  EXPECT_FALSE(fresh->Wait(0));
  // Without a name each call makes its own event.
  EXPECT_NE(Platform::CreateSyncEvent(true, true, nullptr),
            Platform::CreateSyncEvent(true, true, nullptr));
}

TEST(ThreadHandle, EndIsAwaitedWithATimeOutAndOnDestruction) {
  CSyncEvent release(true, false);
  std::atomic<bool> finished{false};
  auto handle = std::make_unique<Platform::CThreadHandle>([&] {
    release.Wait(INFINITE);
    finished = true;
  });
  EXPECT_NE(handle->GetId(), 0u);
  EXPECT_NE(handle->GetId(), Platform::CurrentThreadId());
  // The thread is blocked on release, so the wait times out.
  EXPECT_FALSE(handle->WaitForEnd(kMustNotHappenMs));
  release.Set();
  EXPECT_TRUE(handle->WaitForEnd(kMustHappenMs));
  // Once the thread has ended, a zero timeout is enough.
  EXPECT_TRUE(handle->WaitForEnd(0));
  handle.reset();
  EXPECT_TRUE(finished);
}

/*
 * Tests CEventQueue's bounded hand-over between producer threads and a consumer. Post blocks while
 * the queue holds its limit, until a Take makes room or the producer's stop event is set; a
 * released Post still appends. The tests also check the space and not-empty signals, the order
 * TakeAll keeps, and that Clear deletes events. CProducer runs one Post on its own thread and sets
 * a flag when it returns, so a wait of kMustNotHappenMs shows the Post is still blocked and a wait
 * of kMustHappenMs shows it got through.
 */
#include "controller/EventQueue.h"

#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerEvent.h"
#include "foundation/Event.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/support/Timeouts.h"

namespace {

using KvTest::kMustHappenMs;
using KvTest::kMustNotHappenMs;

// Counts its own deletions.
class CCountedEvent : public CControllerEvent {
 public:
  CCountedEvent(uint32_t kind, std::atomic<int>& deleted) : CControllerEvent(kind), m_deleted(deleted) {}
  // The shared counter is how the Clear test sees that each waiting event was deleted.
  ~CCountedEvent() override { ++m_deleted; }

 private:
  std::atomic<int>& m_deleted;
};

// A producer thread that posts one event and signals when the post returned.
class CProducer {
 public:
  // Every test that builds a producer releases it, by a Take or by setting stop, before its scope
  // ends; otherwise the join in the destructor would never return.
  CProducer(CEventQueue& queue, CEvent& stop, std::atomic<int>& deleted)
      : m_thread([&queue, &stop, &deleted, this] {
          queue.Post(std::make_unique<CCountedEvent>(CControllerEvent::kDisconnected, deleted), &stop);
          m_posted.Set();
        }) {}
  ~CProducer() { m_thread.join(); }
  CManualResetEvent& Posted() { return m_posted; }

 private:
  // Declared before m_thread: members are built in declaration order, and the thread may set this
  // flag as soon as it starts.
  CManualResetEvent m_posted{false};
  std::thread m_thread;
};

void Fill(CEventQueue& queue, int count, std::atomic<int>& deleted) {
  for (int i = 0; i < count; ++i)
    queue.Post(std::make_unique<CCountedEvent>(CControllerEvent::kMessage, deleted), nullptr);
}

// Sixteen events fill the queue, so the seventeenth Post waits. One Take leaves 15, the producer
// appends, and the size is back at 16.
TEST(EventQueue, AFullQueueBlocksTheProducerUntilOneEventIsTaken) {
  CEventQueue queue;
  queue.SetLimit(16);
  std::atomic<int> deleted{0};
  Fill(queue, 16, deleted);
  CManualResetEvent stop(false);
  CProducer producer(queue, stop, deleted);
  EXPECT_FALSE(producer.Posted().Wait(kMustNotHappenMs));
  EXPECT_EQ(queue.GetSize(), 16u);

  bool more = false;
  EXPECT_NE(queue.Take(&more), nullptr);
  EXPECT_TRUE(more);
  ASSERT_TRUE(producer.Posted().Wait(kMustHappenMs));
  EXPECT_EQ(queue.GetSize(), 16u);
}

TEST(EventQueue, TheProducersStopEventReleasesABlockedPostWhichStillAppends) {
  CEventQueue queue;
  queue.SetLimit(16);
  std::atomic<int> deleted{0};
  Fill(queue, 16, deleted);
  CManualResetEvent stop(false);
  CProducer producer(queue, stop, deleted);
  EXPECT_FALSE(producer.Posted().Wait(kMustNotHappenMs));
  // Setting stop releases the Post without a Take, and the event is still appended: 16 + 1 = 17,
  // one past the limit.
  stop.Set();
  ASSERT_TRUE(producer.Posted().Wait(kMustHappenMs));
  EXPECT_EQ(queue.GetSize(), 17u);
}

TEST(EventQueue, AStaleSpaceSignalDoesNotLetTheQueueGrowPastItsLimit) {
  CEventQueue queue;
  queue.SetLimit(2);
  std::atomic<int> deleted{0};
  Fill(queue, 2, deleted);
  // Two takes leave the auto-reset signal set while nobody waits.
  queue.Take(nullptr);
  queue.Take(nullptr);
  // The queue is again at its limit of 2 while the space signal is left over from the takes, so
  // the producer's Post has to look at the size as well as the signal.
  Fill(queue, 2, deleted);
  CManualResetEvent stop(false);
  CProducer producer(queue, stop, deleted);
  EXPECT_FALSE(producer.Posted().Wait(kMustNotHappenMs));
  EXPECT_EQ(queue.GetSize(), 2u);
  queue.Take(nullptr);
  ASSERT_TRUE(producer.Posted().Wait(kMustHappenMs));
  EXPECT_EQ(queue.GetSize(), 2u);
}

TEST(EventQueue, WithoutALimitPostingNeverBlocks) {
  CEventQueue queue;
  std::atomic<int> deleted{0};
  CManualResetEvent stop(false);
  for (int i = 0; i < 100; ++i)
    queue.Post(std::make_unique<CCountedEvent>(CControllerEvent::kMessage, deleted), &stop);
  EXPECT_EQ(queue.GetSize(), 100u);
}

// On an empty queue, Take returns null, clears `more` and does not set the space signal.
TEST(EventQueue, TakingSetsSpaceAndTheLastTakeResetsNotEmpty) {
  CEventQueue queue;
  std::atomic<int> deleted{0};
  bool more = true;
  EXPECT_EQ(queue.Take(&more), nullptr);
  EXPECT_FALSE(more);
  EXPECT_FALSE(queue.GetSpaceEvent().Wait(0));

  Fill(queue, 2, deleted);
  EXPECT_TRUE(queue.GetNotEmptyEvent().Wait(0));
  queue.Take(&more);
  EXPECT_TRUE(more);
  EXPECT_TRUE(queue.GetSpaceEvent().Wait(0));
  EXPECT_TRUE(queue.GetNotEmptyEvent().Wait(0));
  queue.Take(&more);
  EXPECT_FALSE(more);
  EXPECT_TRUE(queue.GetSpaceEvent().Wait(0));
  EXPECT_FALSE(queue.GetNotEmptyEvent().Wait(0));
}

TEST(EventQueue, OneTakeOfEverythingLetsABlockedProducerFillTheWholeRoom) {
  CEventQueue queue;
  queue.SetLimit(3);
  CManualResetEvent stop(false);
  CManualResetEvent allPosted(false);
  // The room is full, so the producer thread blocks on its first Post, the one of 3.
  for (uint32_t i = 0; i < 3; ++i) queue.Post(std::make_unique<CLoginResultEvent>(i), &stop);
  std::thread producer([&] {
    for (uint32_t i = 3; i < 6; ++i) queue.Post(std::make_unique<CLoginResultEvent>(i), &stop);
    allPosted.Set();
  });
  EXPECT_FALSE(allPosted.Wait(kMustNotHappenMs));

  // What the consumer already holds stays in front.
  std::deque<std::unique_ptr<CControllerEvent>> taken;
  taken.push_back(std::make_unique<CLoginResultEvent>(99));
  // The three events are appended after the 99 already held. The emptied room lets the blocked
  // producer post 3, 4 and 5 without waiting again.
  EXPECT_EQ(queue.TakeAll(taken), 3u);
  EXPECT_TRUE(allPosted.Wait(kMustHappenMs));
  producer.join();
  EXPECT_EQ(queue.GetSize(), 3u);
  EXPECT_EQ(queue.TakeAll(taken), 3u);
  EXPECT_FALSE(queue.GetNotEmptyEvent().Wait(0));
  EXPECT_EQ(queue.TakeAll(taken), 0u);

  std::vector<uint32_t> order;
  for (const auto& event : taken) order.push_back(static_cast<CLoginResultEvent&>(*event).GetResult());
  EXPECT_EQ(order, (std::vector<uint32_t>{99, 0, 1, 2, 3, 4, 5}));
}

TEST(EventQueue, ClearDeletesEveryWaitingEvent) {
  CEventQueue queue;
  std::atomic<int> deleted{0};
  Fill(queue, 5, deleted);
  queue.Clear();
  EXPECT_EQ(deleted, 5);
  EXPECT_EQ(queue.GetSize(), 0u);
}

// Drains in the order of posting across the two threads, and under the
// limit the producer is held back rather than any event lost.
TEST(EventQueue, TwoThreadsHandOverEveryEventInOrder) {
  CEventQueue queue;
  queue.SetLimit(4);
  CManualResetEvent stop(false);
  constexpr int kCount = 2000;
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i) queue.Post(std::make_unique<CLoginResultEvent>(i), &stop);
  });
  int expected = 0;
  while (expected < kCount) {
    // A timeout leaves `expected` short of kCount, which the final check reports as a failure
    // instead of hanging.
    if (!queue.GetNotEmptyEvent().Wait(kMustHappenMs)) break;
    bool more = true;
    while (more) {
      std::unique_ptr<CControllerEvent> event = queue.Take(&more);
      if (!event) break;
      EXPECT_EQ(static_cast<CLoginResultEvent&>(*event).GetResult(), static_cast<uint32_t>(expected));
      ++expected;
      // Stop is never set, so a full queue always holds the producer back and the size never
      // passes 4.
      EXPECT_LE(queue.GetSize(), 4u);
    }
  }
  producer.join();
  EXPECT_EQ(expected, kCount);
}

}  // namespace

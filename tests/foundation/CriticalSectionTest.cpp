/*
 * Checks that a section entered twice by one thread stays held for other threads until the second
 * leave, and that a scoped guard leaves exactly once whether it is unlocked early or at scope end.
 * A helper thread contends for the section, and each test reads whether that thread ended within
 * the timeouts.
 */
#include "foundation/CriticalSection.h"

#include <gtest/gtest.h>

#include "platform/ThreadHandle.h"
#include "tests/support/Timeouts.h"

using KvTest::kMustHappenMs;
using KvTest::kMustNotHappenMs;

namespace {

// Another thread that enters the section and leaves again; it ends once it got in.
std::unique_ptr<Platform::CThreadHandle> Contend(CCriticalSection& section) {
  // The thread holds a reference to the section, so the section must outlive the returned handle.
  return std::make_unique<Platform::CThreadHandle>([&section] { CScopedLock lock(section); });
}

}  // namespace

TEST(CriticalSection, IsReEnteredByItsHolderAndFreedAfterTheLastLeave) {
  CCriticalSection section;
  section.Enter();
  section.Enter();
  auto other = Contend(section);
  section.Leave();
  // The holder still has one entry left, so the contender must stay blocked.
  EXPECT_FALSE(other->WaitForEnd(kMustNotHappenMs));
  section.Leave();
  EXPECT_TRUE(other->WaitForEnd(kMustHappenMs));
}

TEST(CriticalSection, ScopedLockLeavesOnceWhetherUnlockedEarlyOrNot) {
  CCriticalSection section;
  {
    CScopedLock outer(section);
    {
      CScopedLock inner(section);
      inner.Unlock();
    }  // the inner guard leaves nothing more
    auto other = Contend(section);
    EXPECT_FALSE(other->WaitForEnd(kMustNotHappenMs));
    outer.Unlock();
    EXPECT_TRUE(other->WaitForEnd(kMustHappenMs));
  }
  // With both guards gone, a fresh contender gets in at once.
  EXPECT_TRUE(Contend(section)->WaitForEnd(kMustHappenMs));
}

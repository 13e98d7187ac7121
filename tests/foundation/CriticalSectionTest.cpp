#include "foundation/CriticalSection.h"

#include <thread>

#include <gtest/gtest.h>

#include "foundation/Event.h"

namespace {

constexpr DWORD kLong = 5000;   // an outcome that must come comes well within this
constexpr DWORD kShort = 100;   // an outcome that must not come has not come by then

// Another thread that enters the section and signals when it got in.
class CContender {
 public:
  explicit CContender(CCriticalSection& section)
      : m_thread([this, &section] {
          CScopedLock lock(section);
          m_entered.Set();
        }) {}
  ~CContender() { m_thread.join(); }
  bool Entered(DWORD timeoutMs) { return m_entered.Wait(timeoutMs); }

 private:
  CManualResetEvent m_entered;
  std::thread m_thread;
};

}  // namespace

TEST(CriticalSection, IsReEnteredByItsHolderAndFreedAfterTheLastLeave) {
  CCriticalSection section;
  section.Enter();
  section.Enter();
  CContender other(section);
  section.Leave();
  EXPECT_FALSE(other.Entered(kShort));
  section.Leave();
  EXPECT_TRUE(other.Entered(kLong));
}

TEST(CriticalSection, ScopedLockLeavesOnceWhetherUnlockedEarlyOrNot) {
  CCriticalSection section;
  {
    CScopedLock outer(section);
    {
      CScopedLock inner(section);
      inner.Unlock();
    }  // the inner guard leaves nothing more
    CContender other(section);
    EXPECT_FALSE(other.Entered(kShort));
    outer.Unlock();
    EXPECT_TRUE(other.Entered(kLong));
  }
  CContender after(section);
  EXPECT_TRUE(after.Entered(kLong));
}

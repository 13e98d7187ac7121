#include "foundation/Thread.h"

#include <functional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "tests/support/Timeouts.h"

using KvTest::kMustHappenMs;
using KvTest::kMustNotHappenMs;

namespace {

// A thread whose body the test gives; like every derived class it stops its
// thread in its own destructor.
class CBodyThread : public CThread {
 public:
  explicit CBodyThread(std::function<DWORD(CThread&)> body) : m_body(std::move(body)) {}
  ~CBodyThread() override { Stop(INFINITE); }

 protected:
  DWORD Run() override { return m_body(*this); }

 private:
  std::function<DWORD(CThread&)> m_body;
};

// Runs until asked to stop, telling when it has started.
struct CStoppable {
  CManualResetEvent started;
  CBodyThread thread{[this](CThread& self) {
    started.Set();
    self.GetStopEvent().Wait();
    return DWORD{0};
  }};
};

}  // namespace

TEST(Thread, AnObjectWithoutThreadIsIdle) {
  CBodyThread thread([](CThread&) { return DWORD{0}; });
  EXPECT_TRUE(thread.Wait(0));
  EXPECT_NO_THROW(thread.Wait());
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.GetThreadId(), 0u);
  EXPECT_TRUE(thread.Stop(0));
  thread.RequestStop();  // nothing to ask
  EXPECT_FALSE(thread.GetStopEvent().Wait(0));
}

TEST(Thread, StopSetsTheStopEventAndWaitsForTheBody) {
  CStoppable s;
  s.thread.Start();
  ASSERT_TRUE(s.started.Wait(kMustHappenMs));
  EXPECT_TRUE(s.thread.IsRunning());
  EXPECT_NE(s.thread.GetThreadId(), 0u);
  EXPECT_TRUE(s.thread.Stop(kMustHappenMs));
  EXPECT_FALSE(s.thread.IsRunning());
  EXPECT_EQ(s.thread.GetThreadId(), 0u);
  EXPECT_TRUE(s.thread.GetStopEvent().Wait(0));  // stays set until the next start
}

TEST(Thread, RequestStopOnlyAsks) {
  CStoppable s;
  s.thread.Start();
  ASSERT_TRUE(s.started.Wait(kMustHappenMs));
  s.thread.RequestStop();
  EXPECT_TRUE(s.thread.Wait(kMustHappenMs));
  EXPECT_NE(s.thread.GetThreadId(), 0u);  // ended, but still held until a stop or start
  EXPECT_TRUE(s.thread.Stop(0));
  EXPECT_EQ(s.thread.GetThreadId(), 0u);
}

TEST(Thread, StartingARunningThreadThrowsAndAnEndedOneRestarts) {
  CStoppable s;
  s.thread.Start();
  ASSERT_TRUE(s.started.Wait(kMustHappenMs));
  try {
    s.thread.Start();
    FAIL() << "a second start of a running thread must throw";
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CThread::Start()");
    EXPECT_STREQ(e.GetWhat(), L"Thread already running");
  }
  EXPECT_TRUE(s.thread.IsRunning());  // the failed start left the run alone

  s.thread.RequestStop();
  ASSERT_TRUE(s.thread.Wait(kMustHappenMs));
  s.started.Reset();
  s.thread.Start();  // the ended run is released first; the stop event is reset
  ASSERT_TRUE(s.started.Wait(kMustHappenMs));
  EXPECT_TRUE(s.thread.IsRunning());
  EXPECT_TRUE(s.thread.Stop(kMustHappenMs));
}

TEST(Thread, StopOfABodyThatEndsLateReportsItStillRunsAndKeepsIt) {
  CManualResetEvent started;
  CManualResetEvent sawStop;
  CManualResetEvent release;
  CBodyThread thread([&](CThread& self) {
    started.Set();
    self.GetStopEvent().Wait();
    sawStop.Set();
    release.Wait();  // ignores the stop until the test lets it go
    return DWORD{0};
  });
  thread.Start();
  ASSERT_TRUE(started.Wait(kMustHappenMs));
  EXPECT_FALSE(thread.Stop(kMustNotHappenMs));
  EXPECT_TRUE(sawStop.Wait(kMustHappenMs));  // it was told
  EXPECT_TRUE(thread.IsRunning());   // but not killed or let go
  EXPECT_NE(thread.GetThreadId(), 0u);
  EXPECT_THROW(thread.Start(), Win32::CException);
  release.Set();
  EXPECT_TRUE(thread.Stop(kMustHappenMs));
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.GetThreadId(), 0u);
}

// A body that leaves its stopping to the base destructor: everything it uses
// after starting lives outside the object.
class CLateBody : public CThread {
 public:
  CLateBody(CEvent& started, CEvent& release) : m_started(&started), m_release(&release) {}

 protected:
  DWORD Run() override {
    CEvent& release = *m_release;
    m_started->Set();
    release.Wait();  // ignores the stop until the test lets it go
    return 0;
  }

 private:
  CEvent* m_started;
  CEvent* m_release;
};

TEST(Thread, DestructionWaitsForABodyThatEndsLate) {
  CManualResetEvent started;
  CManualResetEvent release;
  CManualResetEvent destroyed;
  auto thread = std::make_unique<CLateBody>(started, release);
  thread->Start();
  ASSERT_TRUE(started.Wait(kMustHappenMs));
  std::thread owner([&] {
    thread.reset();
    destroyed.Set();
  });
  EXPECT_FALSE(destroyed.Wait(kMustNotHappenMs));
  release.Set();
  EXPECT_TRUE(destroyed.Wait(kMustHappenMs));
  owner.join();
}

TEST(Thread, AnExceptionOutOfTheBodyEndsTheThread) {
  CBodyThread thread([](CThread&) -> DWORD { throw std::runtime_error("body failed"); });
  thread.Start();
  EXPECT_TRUE(thread.Wait(kMustHappenMs));
  EXPECT_TRUE(thread.Stop(0));
}

TEST(Thread, TheBodyRunsOnItsOwnThreadWithTheReportedId) {
  DWORD bodyId = 0;
  CManualResetEvent done;
  CBodyThread thread([&](CThread&) {
    bodyId = Platform::CurrentThreadId();
    done.Set();
    return DWORD{0};
  });
  thread.Start();
  ASSERT_TRUE(done.Wait(kMustHappenMs));
  EXPECT_EQ(bodyId, thread.GetThreadId());
  EXPECT_NE(bodyId, Platform::CurrentThreadId());
}

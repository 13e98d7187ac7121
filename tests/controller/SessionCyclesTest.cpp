// A thousand whole sessions against the trading server through the
// application controller, the real client thread and real sockets: connect,
// log in, load the tables, disconnect. Whatever a session takes (descriptors,
// threads, heap) it must give back, so the process measured after a warm-up
// is the one measured at the end, within a small bound.

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "platform/Utf8.h"
#include "tests/controller/PointAtServer.h"
#include "tests/controller/AppControllerFixture.h"
#include "tests/support/ProcessUse.h"

namespace {

using KvTest::kMustHappenMs;
using KvTest::Wire;

constexpr int kCycles = 1000;
// The first sessions download the catalog and fill the pools and caches that
// every later session reuses.
constexpr int kWarmUpCycles = 100;
// What may differ between the warm-up and the end. A session that keeps
// anything keeps it 900 times over, far beyond these.
constexpr size_t kDescriptorSlack = 2;
constexpr size_t kThreadSlack = 1;
constexpr size_t kHeapSlackBytes = 64 * 1024;

const std::string kLogin = Wire("|100^1`user`secret|");
const std::string kSessionStart = Wire("|100^54|");
const std::wstring kConnectionLostText = L"Связь потеряна.";
const std::wstring kConnectionLostCaption = L"Внимание!";

// Counts the boxes instead of keeping them, so that the run's own record does
// not grow with the run.
class CCountingBoxes : public Platform::IMessageBoxes {
 public:
  CCountingBoxes() : m_previous(Platform::SetMessageBoxes(this)) {}
  ~CCountingBoxes() override { Platform::SetMessageBoxes(m_previous); }
  CCountingBoxes(const CCountingBoxes&) = delete;
  CCountingBoxes& operator=(const CCountingBoxes&) = delete;

  int Show(HWND, const std::wstring& text, const std::wstring& caption, UINT style) override {
    if (text == kConnectionLostText && caption == kConnectionLostCaption) {
      ++m_connectionLost;
    } else {
      ++m_others;
      m_lastOther = caption + L": " + text;
    }
    return Platform::DefaultAnswer(style);
  }

  int m_connectionLost = 0;
  int m_others = 0;
  std::wstring m_lastOther;

 private:
  Platform::IMessageBoxes* m_previous;
};

class SessionCycles : public ::testing::Test {
 protected:
  SessionCycles() {
    m_controller.SetViewMaker(&m_maker);
    m_controller.Init();
    m_controller.CreateWindowManager(nullptr, RECT{});
    KvTest::PointAt(m_controller, m_server, false);
  }

  bool Pump(const std::function<bool()>& done) { return KvTest::PumpUntil(m_controller, done); }

  // One session from connect to the end of its disconnection, which both
  // sides have seen and the controller has handled. `done` sessions came
  // before it.
  ::testing::AssertionResult RunSession(int done) {
    if (!m_controller.Connect()) return ::testing::AssertionFailure() << "no connect";
    if (!Pump([&] { return m_controller.IsDataLoaded(); })) return ::testing::AssertionFailure() << "not loaded";
    m_controller.Disconnect();
    if (m_controller.IsConnected()) return ::testing::AssertionFailure() << "the thread still runs";
    if (!Pump([&] { return m_boxes.m_connectionLost == done + 1; }))
      return ::testing::AssertionFailure() << "the disconnection was not handled";
    if (!m_server.Peer().WaitForDisconnections(static_cast<size_t>(done) + 1, kMustHappenMs))
      return ::testing::AssertionFailure() << "the server did not see the end";
    // Every session logs in and starts once on its own connection.
    const size_t logins = m_server.Peer().CountFrames(kLogin);
    const size_t starts = m_server.Peer().CountFrames(kSessionStart);
    m_server.Peer().ClearFrames();
    if (logins != 1 || starts != 1)
      return ::testing::AssertionFailure() << logins << " logins, " << starts << " session starts";
    return ::testing::AssertionSuccess();
  }

  KvTest::CTempModuleDirectory m_directory;
  CCountingBoxes m_boxes;
  KvTest::CTradingServer m_server;
  KvTest::CFakeViewMaker m_maker;
  CAppController m_controller;
};

TEST_F(SessionCycles, AThousandSessionsGiveBackTheirDescriptorsThreadsAndMemory) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  int done = 0;
  for (; done < kWarmUpCycles; ++done) ASSERT_TRUE(RunSession(done)) << "session " << done;
  const KvTest::ProcessUse before = KvTest::MeasureProcessUse();
  for (; done < kCycles; ++done) ASSERT_TRUE(RunSession(done)) << "session " << done;
  const KvTest::ProcessUse after = KvTest::MeasureProcessUse();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::printf(
      "figure: fds before/after %zu/%zu, threads before/after %zu/%zu, heap in use before/after %zu/%zu bytes, "
      "resident before/after %zu/%zu KiB, %.1f cycles/s (%d cycles in %.1f s)\n",
      before.descriptors, after.descriptors, before.threads, after.threads, before.heapBytes, after.heapBytes,
      before.residentBytes / 1024, after.residentBytes / 1024, kCycles / seconds, kCycles, seconds);
  RecordProperty("heap_growth_bytes", static_cast<int>(after.heapBytes) - static_cast<int>(before.heapBytes));
  RecordProperty("cycles_per_second", static_cast<int>(kCycles / seconds));
  EXPECT_LE(after.descriptors, before.descriptors + kDescriptorSlack);
  EXPECT_LE(after.threads, before.threads + kThreadSlack);
  EXPECT_LE(after.heapBytes, before.heapBytes + kHeapSlackBytes);

  // One connection per session, each ended once, and nothing but the ends shown.
  EXPECT_EQ(m_server.Peer().GetConnectionCount(), static_cast<size_t>(kCycles));
  EXPECT_EQ(m_boxes.m_connectionLost, kCycles);
  EXPECT_EQ(m_boxes.m_others, 0) << Platform::WideToUtf8(m_boxes.m_lastOther);
  // The last session's tables hold what the server has, not what earlier ones left.
  for (const char* table : {"CLIENTS", "ORDERS_EQBR", "SECURITIES_FUTS"})
    EXPECT_EQ(m_controller.GetDataSource()->FindTable(table).GetRowCount(), m_server.GetRows(table).size()) << table;
}

}  // namespace

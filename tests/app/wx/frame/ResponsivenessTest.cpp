// How the terminal's window keeps up while data streams in: a 10,000-row
// snapshot, then 1,000 row updates a second from the trading server. The
// figures (the longest gap between two ticks of the drain timer, and the
// longest time from a menu command to its view shown) are printed; the test
// fails only when the window stops answering, which a sanitizer build on a
// busy machine must not be taken for.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "app/frame/TradingApp.h"
#include "app/frame/WindowManager.h"
#include "app/res/Resource.h"
#include "platform/wx/WxIds.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSnapshotRows = 10000;
constexpr int kUpdatesPerSecond = 1000;
constexpr int kStreamMs = 3000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

TEST(Responsiveness, TheDrainTicksAndViewsOpenWhileASnapshotAndUpdatesStreamIn) {
  KvTest::CTempModuleDirectory directory;
  KvTest::WriteFile(directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  KvTest::CScriptedMessageBoxes boxes;
  Platform::CWxWindows windows;
  Platform::IWindows* previousWindows = Platform::SetWindows(&windows);

  KvTest::CTradingServer server;
  const std::string table = "ORDERS_EQBR";
  const KvTest::WireRow sample = server.GetRows(table).front();
  const int priceField = server.GetCatalog().Find(table)->FieldNumber("I_PRICE");
  ASSERT_GT(priceField, 0);
  for (int i = 0; i < kSnapshotRows; ++i) {
    KvTest::WireRow row = sample;
    row[0] = std::to_string(100000 + i);
    server.PutRow(table, row);
  }

  CAppController controller;
  CTradingApp app(controller);
  std::vector<EViewKind> made;
  KvTest::RegisterNodeViews(app.GetViews(), made);
  ASSERT_TRUE(app.InitInstance());
  CMainFrame* frame = app.GetMainFrame();
  KvTest::PointAt(controller, server);
  frame->SetProgressPeriod(100);

  // Timer 1's ticks, seen before the frame's own handler.
  Clock::time_point lastTick{};
  double longestGap = 0;
  size_t ticks = 0;
  bool measuring = false;
  frame->Bind(
      wxEVT_TIMER,
      [&](wxTimerEvent& event) {
        event.Skip();
        const Clock::time_point now = Clock::now();
        if (measuring && ticks > 0) longestGap = std::max(longestGap, Ms(now - lastTick));
        lastTick = now;
        ++ticks;
      },
      CMainFrame::kDrainTimerId);

  auto command = [&](int id) {
    wxCommandEvent event(wxEVT_MENU, Platform::ToWxId(id));
    frame->ProcessWindowEvent(event);
  };

  measuring = true;
  const Clock::time_point connectStart = Clock::now();
  command(ID_FILE_CONNECT);
  const double loadMs = Ms(Clock::now() - connectStart);
  ASSERT_TRUE(controller.IsDataLoaded());
  EXPECT_GE(controller.GetDataSource()->FindTable(table).GetRowCount(), static_cast<size_t>(kSnapshotRows));
  const double loadGap = longestGap;

  std::atomic<bool> streaming{true};
  std::atomic<int> sent{0};
  std::thread updater([&] {
    // Ten updates every 10 ms.
    Clock::time_point next = Clock::now();
    int n = 0;
    while (streaming) {
      for (int i = 0; i < kUpdatesPerSecond / 100; ++i, ++n) {
        KvTest::WireRow row = sample;
        row[0] = std::to_string(100000 + n % kSnapshotRows);
        row[priceField] = std::to_string(200 + n % 100) + ".5";
        server.PutRow(table, row);
        ++sent;
      }
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
  });

  // Menu commands while the updates stream: each opens its view, then
  // brings it back.
  const int commands[] = {ID_PORTFOLIO, ID_ORDERS, ID_TRADES, ID_STOPLOSSES, ID_TAKEPROFITS, ID_MARGIN, ID_QUOTES};
  double longestCommand = 0;
  const Clock::time_point streamStart = Clock::now();
  longestGap = 0;
  for (int round = 0; Ms(Clock::now() - streamStart) < kStreamMs; ++round) {
    const int id = commands[round % std::size(commands)];
    bool painted = false;
    const Clock::time_point start = Clock::now();
    command(id);
    auto* manager = dynamic_cast<CWindowManager*>(controller.GetWindowManager());
    IWorkspaceView* view = manager->FindByCommand(id);
    ASSERT_NE(view, nullptr);
    wxWindow* window = Platform::FromHwnd(view->GetHwnd());
    // Unbound before the round's flag goes out of scope: the view comes back
    // in a later round, and its paints must not reach this one.
    const auto onPaint = [&](wxPaintEvent& event) {
      event.Skip();
      painted = true;
    };
    window->Bind(wxEVT_PAINT, onPaint);
    window->Refresh();
    EXPECT_TRUE(KvTest::PumpUntil([&] { return painted; }, KvTest::kHungMs)) << "no paint after command " << id;
    window->Unbind(wxEVT_PAINT, onPaint);
    longestCommand = std::max(longestCommand, Ms(Clock::now() - start));
    EXPECT_TRUE(window->IsShown());
    KvTest::PumpFor(100);
  }
  streaming = false;
  updater.join();
  const double streamGap = longestGap;

  std::printf("snapshot of %d rows loaded in %.0f ms, longest drain gap meanwhile %.1f ms\n", kSnapshotRows, loadMs,
              loadGap);
  std::printf("%d updates in %.0f ms: longest drain gap %.1f ms, longest command to view shown %.1f ms, %zu ticks\n",
              sent.load(), static_cast<double>(kStreamMs), streamGap, longestCommand, ticks);
  testing::Test::RecordProperty("longest_drain_gap_ms", static_cast<int>(std::max(loadGap, streamGap)));
  testing::Test::RecordProperty("longest_command_ms", static_cast<int>(longestCommand));
  EXPECT_LT(std::max(loadGap, streamGap), KvTest::kHungMs);
  EXPECT_LT(longestCommand, KvTest::kHungMs);
  EXPECT_TRUE(controller.IsConnected());

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return app.GetMainFrame() == nullptr; });
  app.ExitInstance();
  Platform::SetWindows(previousWindows);
}

}  // namespace

// The "graph" view over the controller without a window: what it asks the
// server for, the history replies and live trade rows it turns into bars,
// re-targeting, a dropped connection and its workspace node.

#include "chart/view/ChartView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/chart/view/ChartViewFixture.h"

namespace {

using KvTest::At;
using KvTest::GraphNode;
using KvTest::HistoryBar;
using KvTest::HistoryReply;
using KvTest::kDay1;
using KvTest::TradeRow;
using KvTest::Wire;
using Sent = std::vector<std::string>;

// Today's query for SBER from local midnight: the key, date and time, then
// last, open, maximum, minimum and volume.
const std::string kTodayQuery = "|120^HISTORY_EQBR`1~0~2~3~7~4~5~6~8^~1`=SBER~2`=05.12.2026~3`]00:00:00|";

class ChartView : public ::testing::Test {
 protected:
  ChartView() { m_controller.GoOnline(); }

  void Deliver(const std::string& wireText) { KvTest::Deliver(m_controller, Wire(wireText)); }
  Sent Take() { return m_controller.TakeSent(); }
  static Sent Frames(std::initializer_list<const char*> texts) {
    Sent frames;
    for (const char* text : texts) frames.push_back(Wire(text));
    return frames;
  }
  static CChartSeriesData& Series(CChartView& view) {
    CChartCtrl* chart = view.GetModel().GetChart();
    EXPECT_NE(chart, nullptr);
    return *chart->FindSeries(view.GetModel().GetSeriesId());
  }
  static std::vector<float> Values(CChartView& view, int field) { return Series(view).GetField(field)->GetValues(); }

  KvTest::CScopedTz m_zone{"<+03>-3"};
  KvTest::CChartViewController m_controller;
};

TEST_F(ChartView, RestoreSubscribesTheTradesAndAsksForTodayFromLocalMidnight) {
  auto view = m_controller.MakeView();
  view->Create(GraphNode("EQBR", "SBER").get(), nullptr, RECT{});
  EXPECT_EQ(Take(), (Sent{Wire("|122^ALLTRADES_EQBR`0`1`OR^=~1`SBER|"), Wire("|106^ALLTRADES_EQBR|"), Wire(kTodayQuery)}));
  EXPECT_EQ(view->GetHwnd(), nullptr);
  EXPECT_EQ(Series(*view).GetWindowFrom(), kDay1);
  EXPECT_TRUE(view->GetServices().GetConsumer().IsSubscribed("ALLTRADES_EQBR"));

  // Closing the view gives the condition up.
  view.reset();
  EXPECT_EQ(Take(), (Sent{Wire("|123^ALLTRADES_EQBR`1|"), Wire("|103^ALLTRADES_EQBR|")}));
  EXPECT_EQ(m_controller.m_loader->GetPendingCount(), 0u);
}

TEST_F(ChartView, AHistoryReplyBecomesMinuteCandlesAndVolumes) {
  auto view = m_controller.MakeView();
  view->RestoreState(GraphNode("EQBR", "SBER").get());
  Take();
  // Two data messages, the later minute first, then the closing one.
  Deliver(HistoryReply(1, HistoryBar(2, "10:01:00", "100.5", "101", "100", "100.75", 30)));
  Deliver(HistoryReply(1, HistoryBar(1, "10:00:00", "100", "101.25", "99.5", "100.5", 40)));
  EXPECT_EQ(view->GetModel().GetPendingBarCount(), 2u);
  Deliver(HistoryReply(1, ""));
  EXPECT_EQ(view->GetModel().GetPendingBarCount(), 0u);

  // Each bar is four points: open, maximum, minimum, last, its volume on the last.
  const std::vector<uint32_t> times = Series(*view).GetTimes();
  EXPECT_EQ(times, (std::vector<uint32_t>{At(kDay1, 10, 0, 0), At(kDay1, 10, 0, 0), At(kDay1, 10, 0, 0),
                                          At(kDay1, 10, 0, 0), At(kDay1, 10, 1, 0), At(kDay1, 10, 1, 0),
                                          At(kDay1, 10, 1, 0), At(kDay1, 10, 1, 0)}));
  EXPECT_EQ(Values(*view, 0), (std::vector<float>{100, 101.25f, 99.5f, 100.5f, 100.5f, 101, 100, 100.75f}));
  EXPECT_EQ(Values(*view, 1), (std::vector<float>{0, 0, 0, 40, 0, 0, 0, 30}));
}

TEST_F(ChartView, LiveTradesOfItsInstrumentExtendTheChartOnce) {
  auto view = m_controller.MakeView();
  view->RestoreState(GraphNode("EQBR", "SBER").get());
  Deliver(TradeRow("2", 1, "SBER", "11:30:20", "05.12.2026", "100.7", 12));
  ASSERT_EQ(Series(*view).GetPointCount(), 1u);
  EXPECT_EQ(Series(*view).GetTimes()[0], At(kDay1, 11, 30, 20));
  EXPECT_EQ(Values(*view, 0), (std::vector<float>{100.7f}));
  EXPECT_EQ(Values(*view, 1), (std::vector<float>{12}));

  // The same trade again (its row is updated in place), another instrument's
  // trade, texts too short to hold a time or a date, a trade of nothing and
  // an earlier trade add nothing.
  const std::string ignored[] = {
      TradeRow("2", 1, "SBER", "11:30:20", "05.12.2026", "100.7", 12),
      TradeRow("3", 1, "SBER", "11:30:25", "05.12.2026", "100.8", 13),
      TradeRow("2", 2, "GAZP", "11:30:30", "05.12.2026", "200", 5),
      TradeRow("2", 3, "SBER", "11:30", "05.12.2026", "100.9", 5),
      TradeRow("2", 4, "SBER", "11:30:40", "5.12.26", "100.9", 5),
      TradeRow("2", 5, "SBER", "11:31:00", "05.12.2026", "0", 0),
      TradeRow("2", 6, "SBER", "11:29:00", "05.12.2026", "100.1", 3),
  };
  for (const std::string& row : ignored) {
    Deliver(row);
    EXPECT_EQ(Series(*view).GetPointCount(), 1u) << row;
  }
  Deliver(TradeRow("2", 7, "SBER", "11:31:05", "05.12.2026", "100.6", 8));
  EXPECT_EQ(Values(*view, 0), (std::vector<float>{100.7f, 100.6f}));
}

TEST_F(ChartView, RetargetingReleasesOnlyItsOwnConditionAndDropsThePendingBars) {
  auto first = m_controller.MakeView();
  auto second = m_controller.MakeView();
  first->RestoreState(GraphNode("EQBR", "SBER").get());
  second->RestoreState(GraphNode("EQBR", "SBER").get());
  Take();
  EXPECT_EQ(m_controller.m_registry->GetCount(L"ALLTRADES_EQBR", 1, CValue("SBER")), 2);

  // Half of the first view's reply came when it turns to GAZP.
  Deliver(HistoryReply(1, HistoryBar(1, "10:00:00", "100", "101", "99", "100.5", 40)));
  ASSERT_EQ(first->GetModel().GetPendingBarCount(), 1u);
  first->RestoreState(GraphNode("EQBR", "GAZP").get());
  EXPECT_EQ(first->GetModel().GetPendingBarCount(), 0u);
  // SBER stays open for the second view: no "123".
  EXPECT_EQ(Take(), (Sent{Wire("|122^ALLTRADES_EQBR`0`2`OR^=~1`GAZP|"),
                          Wire("|120^HISTORY_EQBR`3~0~2~3~7~4~5~6~8^~1`=GAZP~2`=05.12.2026~3`]00:00:00|")}));
  EXPECT_EQ(m_controller.m_registry->GetCount(L"ALLTRADES_EQBR", 1, CValue("SBER")), 1);

  // The rest of the old reply reaches nobody; GAZP's own fills its chart.
  Deliver(HistoryReply(1, HistoryBar(2, "10:01:00", "100", "101", "99", "100.5", 40)));
  Deliver(HistoryReply(1, ""));
  Deliver(HistoryReply(3, HistoryBar(1, "10:05:00", "200", "201", "199", "200.5", 7)));
  Deliver(HistoryReply(3, ""));
  EXPECT_EQ(Values(*first, 0), (std::vector<float>{200, 201, 199, 200.5f}));
  Deliver(HistoryReply(2, HistoryBar(1, "10:00:00", "100", "101", "99", "100.5", 40)));
  Deliver(HistoryReply(2, ""));
  EXPECT_EQ(Values(*second, 0), (std::vector<float>{100, 101, 99, 100.5f}));

  second.reset();
  EXPECT_EQ(Take(), (Sent{Wire("|123^ALLTRADES_EQBR`1|")}));
}

TEST_F(ChartView, AfterADroppedConnectionItSubscribesAgainAndAsksFromItsLastTrade) {
  auto view = m_controller.MakeView();
  view->RestoreState(GraphNode("EQBR", "SBER").get());
  Deliver(HistoryReply(1, HistoryBar(1, "10:00:00", "100", "101", "99", "100.5", 40)));
  Deliver(HistoryReply(1, ""));
  Deliver(TradeRow("2", 1, "SBER", "19:00:20", "05.12.2026", "100.7", 12));
  // The instrument's price step gives the price marker its decimals.
  Deliver("|2^SECURITIES_EQBR^~0`1~1`SBER~2`0.25|");
  Take();

  m_controller.GoOffline();
  EXPECT_EQ(m_controller.m_registry->GetConditionCount(), 0u);
  m_controller.GoOnline();
  EXPECT_EQ(Take(), (Sent{Wire("|122^ALLTRADES_EQBR`0`2`OR^=~1`SBER|"), Wire("|106^ALLTRADES_EQBR|"),
                          Wire("|120^HISTORY_EQBR`2~0~2~3~7~4~5~6~8^~1`=SBER~2`=05.12.2026~3`]19:00:20|")}));
  const CChartPane* upper = view->GetModel().GetChart()->GetPane(0);
  EXPECT_EQ(upper->GetRenderers().begin()->second->GetStyle().markerDecimals, 2);

  // The trade sent again with the condition's rows is taken once; new ones keep coming.
  Deliver(TradeRow("2", 1, "SBER", "19:00:20", "05.12.2026", "100.7", 12));
  EXPECT_EQ(Values(*view, 0).size(), 5u);
  Deliver(TradeRow("2", 2, "SBER", "19:00:40", "05.12.2026", "100.9", 4));
  EXPECT_EQ(Values(*view, 0).back(), 100.9f);
}

TEST_F(ChartView, ItsNodeKeepsTheMarketAndTheInstrument) {
  auto view = m_controller.MakeView();
  view->RestoreState(GraphNode("EQBR", "SBER").get());
  const std::unique_ptr<CConfigNode> saved = view->SaveState();
  EXPECT_EQ(saved->GetName(), "graph");
  EXPECT_EQ(saved->GetAttribute("market"), "EQBR");
  EXPECT_EQ(saved->GetAttribute("shortname"), "SBER");
  std::wstring caption;
  view->GetCaption(caption);
  EXPECT_EQ(caption, L"SBER:Shares");

  auto restored = m_controller.MakeView();
  restored->Create(saved.get(), nullptr, RECT{});
  restored->GetCaption(caption);
  EXPECT_EQ(caption, L"SBER:Shares");

  // A node without the instrument leaves the view empty and holding nothing.
  Take();
  auto empty = m_controller.MakeView();
  empty->RestoreState(GraphNode("EQBR", "").get());
  EXPECT_EQ(empty->GetModel().GetChart(), nullptr);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(empty->SaveState()->GetAttribute("market"), "EQBR");
}

TEST_F(ChartView, OpenedOffLineItSubscribesAndAsksWhenTheTerminalComesOnLine) {
  m_controller.GoOffline();
  Take();
  auto view = m_controller.MakeView();
  view->RestoreState(GraphNode("EQBR", "SBER").get());
  EXPECT_TRUE(Take().empty());
  m_controller.GoOnline();
  // The waiting query goes once, and the view asks again from the moment it
  // was opened (its window's end); the merge keeps the overlap single.
  Sent sent = Take();
  std::sort(sent.begin(), sent.end());
  Sent expected{Wire("|122^ALLTRADES_EQBR`0`1`OR^=~1`SBER|"), Wire("|106^ALLTRADES_EQBR|"), Wire(kTodayQuery),
                Wire("|120^HISTORY_EQBR`2~0~2~3~7~4~5~6~8^~1`=SBER~2`=05.12.2026~3`]19:00:00|")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sent, expected);
}

}  // namespace

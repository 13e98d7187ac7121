// The "graph" view in a session with the trading server: the real client
// thread and queue, today's bars from the server's history and its live
// trades, the trades condition the server holds for the view, and the view
// picking up again after the connection drops.

#include "chart/view/ChartView.h"

#include <gtest/gtest.h>

#include "tests/chart/view/ChartViewFixture.h"
#include "tests/peer/TradingServer.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::PumpUntil;

class ChartViewSession : public ::testing::Test {
 protected:
  ChartViewSession() : m_controller(m_server.GetCatalogXml()) {
    m_controller.m_recordSends = false;
    m_controller.Init();
    m_controller.m_server.host = L"127.0.0.1";
    m_controller.m_server.port = m_server.GetPort();
    m_controller.m_server.user = L"user";
    m_controller.m_server.password = L"secret";
    for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments)
      if (instrument.market == "EQBR" && m_instrument.empty()) m_instrument = instrument.name;
  }
  bool Pump(const std::function<bool()>& done) { return PumpUntil(m_controller, done); }
  bool Connect() { return m_controller.Connect() && Pump([&] { return m_controller.IsOnline(); }); }
  bool HoldsTradesCondition() const {
    for (const KvTest::ServerCondition& condition : m_server.GetConditions())
      if (condition.table == "ALLTRADES_EQBR" && condition.field == 1 && condition.value == m_instrument) return true;
    return false;
  }
  static const CChartSeriesData* Series(CChartView& view) {
    const CChartCtrl* chart = view.GetModel().GetChart();
    return chart != nullptr ? chart->FindSeries(view.GetModel().GetSeriesId()) : nullptr;
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CTradingServer m_server;
  KvTest::CFeedController m_controller;
  std::string m_instrument;
};

TEST_F(ChartViewSession, TodaysBarsThenLiveTradesAndAgainAfterADroppedConnection) {
  ASSERT_FALSE(m_instrument.empty());
  ASSERT_TRUE(Connect());
  CChartView view(m_controller, m_controller.m_loader.get(), m_controller.m_registry.get());
  view.RestoreState(KvTest::GraphNode("EQBR", m_instrument.c_str()).get());
  const CChartSeriesData* series = Series(view);
  ASSERT_NE(series, nullptr);

  // Today's minute bars, four points each, all from local midnight on.
  ASSERT_TRUE(Pump([&] { return series->GetPointCount() > 0 && m_controller.m_loader->GetPendingCount() == 0; }));
  EXPECT_EQ(series->GetPointCount() % 4, 0u);
  CChartClock clock;
  EXPECT_GE(series->GetTimes().front(), clock.GetDayStart(clock.Now()));
  ASSERT_TRUE(Pump([&] { return HoldsTradesCondition(); }));

  // Every tick prints a trade of the instrument; the chart takes each once.
  const size_t bars = series->GetPointCount();
  m_server.Tick();
  m_server.Tick();
  ASSERT_TRUE(Pump([&] { return series->GetPointCount() == bars + 2; }));
  EXPECT_GE(series->GetTimes().back(), series->GetTimes()[bars - 1]);

  // The connection drops and comes back: the condition is asked for again and
  // the trades go on.
  m_server.Peer().CloseConnection();
  ASSERT_TRUE(Pump([&] { return !m_controller.IsOnline(); }));
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Pump([&] { return HoldsTradesCondition() && m_controller.m_loader->GetPendingCount() == 0; }));
  const size_t before = series->GetPointCount();
  m_server.Tick();
  ASSERT_TRUE(Pump([&] { return series->GetPointCount() == before + 1; }));
}

}  // namespace

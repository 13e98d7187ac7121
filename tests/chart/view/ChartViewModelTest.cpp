#include "chart/view/ChartViewModel.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ConfigNode.h"
#include "tests/chart/ChartFixture.h"
#include "tests/chart/view/ScriptedChartServices.h"
#include "tests/support/ProcessUse.h"

using KvTest::At;
using KvTest::kDay1;
using KvTest::CScriptedServices;
using KvTest::CTradeRow;
using KvTest::Node;

namespace {

struct ViewFixture {
  ViewFixture() : model(std::make_unique<CChartViewModel>(services, &host, KvTest::MoscowClock())) {}
  void Open(const char* market = "M1", const char* shortName = "ABC") { model->RestoreState(*Node(market, shortName)); }
  CChartSeriesData& Series() { return *model->GetChart()->FindSeries(model->GetSeriesId()); }
  const CChartFieldAccumulator& Candles() {
    const CChartSeriesRenderer* renderer = model->GetChart()->GetPane(0)->GetRenderers().begin()->second.get();
    return *Series().GetField(0)->GetAccumulator(renderer);
  }
  int Visible() { return model->GetChart()->GetTimeAxis().GetVisible(); }

  CScriptedServices services;
  KvTest::CRecordingHost host;
  std::unique_ptr<CChartViewModel> model;
};

}  // namespace

TEST(ChartViewModel, RestoreBuildsTheChartSubscribesAndAsksForToday) {
  ViewFixture f;
  f.Open();
  ASSERT_NE(f.model->GetChart(), nullptr);
  CChartCtrl& chart = *f.model->GetChart();
  ASSERT_EQ(chart.GetPaneCount(), 2);
  EXPECT_EQ(chart.GetPane(0)->GetHeightShare(), 67);
  EXPECT_EQ(chart.GetPane(1)->GetHeightShare(), 33);
  EXPECT_EQ(chart.GetSplitterHeight(), 3);
  EXPECT_EQ(f.model->GetSeriesId(), L"TRADES_M1ABC");
  EXPECT_EQ(f.Series().GetName(), L"ABC");
  EXPECT_EQ(f.Series().FindFieldIndex(L"I_LAST"), 0);
  EXPECT_EQ(f.Series().FindFieldIndex(L"I_LASTVOLLOT"), 1);
  const auto& candles = f.model->GetChart()->GetPane(0)->GetRenderers().begin()->second->GetStyle();
  EXPECT_EQ(candles.style, 4);
  EXPECT_EQ(candles.period, 60);
  EXPECT_EQ(candles.colour, 0xFF0000u);
  EXPECT_EQ(candles.markerDecimals, 3);
  EXPECT_EQ(f.model->GetChart()->GetPane(1)->GetRenderers().begin()->second->GetStyle().style, 5);

  EXPECT_EQ(f.services.followed, (std::vector<std::string>{"TRADES_M1"}));
  EXPECT_EQ(f.services.holds["TRADES_M1/ABC"], 1);
  ASSERT_EQ(f.services.requests.size(), 1u);
  const CHistoryRequest& request = f.services.requests[0];
  EXPECT_EQ(request.m_kind, 0u);
  EXPECT_EQ(request.m_instrument, "ABC");
  EXPECT_EQ(request.m_table, "HISTORY_M1");
  EXPECT_EQ(request.m_fields, 220u);
  EXPECT_EQ(request.m_fromTime, kDay1);  // local midnight today
  EXPECT_EQ(request.m_userValue, 0u);
  EXPECT_EQ(request.m_userText, "TRADES_M1ABC");
  EXPECT_EQ(f.Series().GetWindowFrom(), kDay1);
  EXPECT_EQ(f.Series().GetWindowTo(), static_cast<uint32_t>(KvTest::kNow));
  EXPECT_GE(f.host.invalidations, 1);
}

TEST(ChartViewModel, NodeWithoutMarketOrShortNameLeavesTheViewEmpty) {
  const std::pair<const char*, const char*> nodes[] = {{nullptr, "ABC"}, {"M1", nullptr}, {"", "ABC"}};
  for (const auto& [market, shortName] : nodes) {
    ViewFixture f;
    f.model->RestoreState(*Node(market, shortName));
    EXPECT_EQ(f.model->GetChart(), nullptr);
    EXPECT_TRUE(f.services.followed.empty());
    EXPECT_TRUE(f.services.holds.empty());
    EXPECT_TRUE(f.services.requests.empty());
    f.model->ZoomIn();  // commands do nothing without a chart
    f.model->OnHScroll(SB_PAGELEFT, 0);
    CChartViewModel::ScrollInfo info{};
    EXPECT_FALSE(f.model->GetScrollInfo(info));
  }
}

TEST(ChartViewModel, SaveAndCaption) {
  ViewFixture f;
  f.Open();
  const auto node = f.model->SaveState();
  EXPECT_EQ(node->GetName(), "graph");
  EXPECT_EQ(node->GetAttribute("market"), "M1");
  EXPECT_EQ(node->GetAttribute("shortname"), "ABC");
  EXPECT_EQ(f.model->GetCaption(), L"ABC:\x0424\x043E\x043D\x0434\x043E\x0432\x044B\x0439");
}

TEST(ChartViewModel, RetargetReleasesOnlyThisViewsHoldAndPendingBars) {
  ViewFixture f;
  f.services.holds["TRADES_M1/ABC"] = 1;  // another chart of the same instrument
  f.Open();
  const CHistoryBar bar{1, At(kDay1, 10, 0, 0), 5, 5, 5, 5, 10};
  f.model->OnHistoryData(f.services.requests[0], &bar, 1);
  EXPECT_EQ(f.model->GetPendingBarCount(), 1u);
  f.Open("M2", "XYZ");
  EXPECT_EQ(f.services.holds["TRADES_M1/ABC"], 1);  // the other chart's hold stays
  EXPECT_EQ(f.services.holds["TRADES_M2/XYZ"], 1);
  EXPECT_EQ(f.services.followed, (std::vector<std::string>{"TRADES_M2"}));
  EXPECT_GE(f.services.cancels, 1);
  EXPECT_EQ(f.model->GetPendingBarCount(), 0u);
  // A late reply for the old instrument does not reach the new chart.
  f.model->OnHistoryData(f.services.requests[0], &bar, 1);
  EXPECT_EQ(f.model->GetPendingBarCount(), 0u);
  f.model.reset();
  EXPECT_EQ(f.services.holds["TRADES_M2/XYZ"], 0);
  EXPECT_EQ(f.services.holds["TRADES_M1/ABC"], 1);
}

TEST(ChartViewModel, OfflineRestoreSubscribesOnRefresh) {
  ViewFixture f;
  f.services.online = false;
  f.Open();
  EXPECT_TRUE(f.services.holds.empty());
  f.services.online = true;
  f.model->Refresh();
  EXPECT_EQ(f.services.holds["TRADES_M1/ABC"], 1);
  f.model->Refresh();  // still held: no second hold
  EXPECT_EQ(f.services.holds["TRADES_M1/ABC"], 1);
  f.model->OnOffline();  // the server dropped it with the connection
  f.model->Refresh();
  EXPECT_EQ(f.services.holds["TRADES_M1/ABC"], 2);
  EXPECT_EQ(f.services.enables, 3);
}

TEST(ChartViewModel, LiveTradesBecomePointsAtTheirLocalTime) {
  ViewFixture f;
  f.Open();
  const int before = f.host.invalidations;
  f.model->OnRowData("TRADES_M1", CTradeRow("ABC", "05.12.2026", "10:15:30", 101.5, 7), false);
  ASSERT_EQ(f.Series().GetPointCount(), 1u);
  EXPECT_EQ(f.Series().GetTimes()[0], At(kDay1, 10, 15, 30));
  EXPECT_EQ(f.Series().GetField(0)->GetValues()[0], 101.5f);
  EXPECT_EQ(f.Series().GetField(1)->GetValues()[0], 7.0f);
  EXPECT_EQ(f.host.invalidations, before + 1);

  struct Case { const char* what; std::string table; CTradeRow row; bool updated; };
  const Case ignored[] = {
      {"earlier", "TRADES_M1", CTradeRow("ABC", "05.12.2026", "10:15:29", 101, 1), false},
      {"another instrument", "TRADES_M1", CTradeRow("XYZ", "05.12.2026", "10:16:00", 101, 1), false},
      {"another table", "TRADES_M2", CTradeRow("ABC", "05.12.2026", "10:16:00", 101, 1), false},
      {"all zero", "TRADES_M1", CTradeRow("ABC", "05.12.2026", "10:16:00", 0, 0), false},
      {"short time", "TRADES_M1", CTradeRow("ABC", "05.12.2026", "10:16", 101, 1), false},
      {"short date", "TRADES_M1", CTradeRow("ABC", "5.12.26", "10:16:00", 101, 1), false},
      {"updated in place", "TRADES_M1", CTradeRow("ABC", "05.12.2026", "10:16:00", 101, 1), true},
  };
  for (const auto& c : ignored) {
    f.model->OnRowData(c.table, c.row, c.updated);
    EXPECT_EQ(f.Series().GetPointCount(), 1u) << c.what;
  }
  CTradeRow noVolume("ABC", "05.12.2026", "10:16:00", 101, 1);
  noVolume.numbers.erase("I_LASTVOLLOT");
  f.model->OnRowData("TRADES_M1", noVolume, false);
  EXPECT_EQ(f.Series().GetPointCount(), 1u);
  EXPECT_EQ(f.host.invalidations, before + 1);
}

TEST(ChartViewModel, HistoryRepliesMergeAsFourPointsABar) {
  ViewFixture f;
  f.Open();
  f.model->OnRowData("TRADES_M1", CTradeRow("ABC", "05.12.2026", "10:02:30", 104, 3), false);
  const CHistoryBar second[] = {{2, At(kDay1, 10, 1, 0), 103, 101, 104, 100, 20}};
  const CHistoryBar first[] = {{1, At(kDay1, 10, 0, 0), 101, 100, 102, 99, 10}};
  // Split over two data messages, the later bar first.
  f.model->OnHistoryData(f.services.requests[0], second, 1);
  f.model->OnHistoryData(f.services.requests[0], first, 1);
  EXPECT_EQ(f.model->GetPendingBarCount(), 2u);
  f.model->OnHistoryComplete(f.services.requests[0]);
  EXPECT_EQ(f.model->GetPendingBarCount(), 0u);
  EXPECT_EQ(f.Series().GetPointCount(), 9u);
  const auto& bars = f.Candles().GetPriceBars();
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0].start, At(kDay1, 10, 0, 0));
  EXPECT_EQ(bars[0].open, 100);
  EXPECT_EQ(bars[0].high, 102);
  EXPECT_EQ(bars[0].low, 99);
  EXPECT_EQ(bars[0].close, 101);
  EXPECT_EQ(bars[1].close, 103);
  const CChartSeriesRenderer* volume = f.model->GetChart()->GetPane(1)->GetRenderers().begin()->second.get();
  const auto& volumes = f.Series().GetField(1)->GetAccumulator(volume)->GetVolumeBars();
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[0].sum, 10);
  EXPECT_EQ(volumes[1].sum, 20);
  EXPECT_EQ(volumes[2].sum, 3);
}

TEST(ChartViewModel, ZoomButtons) {
  ViewFixture f;
  f.Open();
  CChartCtrl& chart = *f.model->GetChart();
  for (int minute = 0; minute < 60; ++minute) {
    chart.AppendPoint(f.model->GetSeriesId(), At(kDay1, 10, minute, 0), {100, 1});
  }
  const int total = chart.GetTimeAxis().GetTotal();
  chart.SetVisibleRange(600, total);
  f.model->ZoomOut();
  EXPECT_EQ(f.Visible(), 865);
  chart.SetVisibleRange(600, total);
  f.model->ZoomIn();
  EXPECT_EQ(f.Visible(), 428);
  chart.SetVisibleRange(10, total);
  f.model->ZoomIn();  // 7, raised to 10
  EXPECT_EQ(f.Visible(), 10);
  chart.SetVisibleRange(total - 10, total);
  f.model->ZoomOut();
  EXPECT_EQ(f.Visible(), total);
  chart.SetVisibleRange(600, 1200);
  f.model->ShowAll();
  EXPECT_EQ(f.Visible(), total);
  EXPECT_EQ(chart.GetTimeAxis().GetEnd(), total);
}

TEST(ChartViewModel, ScrollBarMovesTheWindowEnd) {
  ViewFixture f;
  f.Open();
  CChartCtrl& chart = *f.model->GetChart();
  for (int minute = 0; minute < 60; ++minute) chart.AppendPoint(f.model->GetSeriesId(), At(kDay1, 10, minute, 0), {100, 1});
  const int total = chart.GetTimeAxis().GetTotal();
  chart.SetVisibleRange(600, total);
  CChartViewModel::ScrollInfo info{};
  ASSERT_TRUE(f.model->GetScrollInfo(info));
  EXPECT_EQ(info.min, 0);
  EXPECT_EQ(info.max, total);
  EXPECT_EQ(info.page, 600);
  EXPECT_EQ(info.position, total - 600 + 1);

  const int before = f.host.invalidations;
  f.model->OnHScroll(SB_LINERIGHT, 0);  // at the right edge already
  f.model->OnHScroll(SB_RIGHT, 0);
  EXPECT_EQ(f.host.invalidations, before);
  struct Case { int code; int track; int end; };
  const Case cases[] = {{SB_LINELEFT, 0, total - 30},
                        {SB_PAGELEFT, 0, total - 630},
                        {SB_PAGERIGHT, 0, total - 30},
                        {SB_THUMBPOSITION, 1000, 1599},
                        {SB_PAGELEFT, 0, 999},
                        {SB_PAGELEFT, 0, 600},  // kept within the data
                        {SB_RIGHT, 0, total},
                        {SB_ENDSCROLL, 0, total}};
  for (const auto& c : cases) {
    f.model->OnHScroll(c.code, c.track);
    EXPECT_EQ(chart.GetTimeAxis().GetEnd(), c.end) << c.code;
  }
  f.model->OnHScroll(SB_THUMBTRACK, 100);
  EXPECT_FALSE(f.model->GetScrollInfo(info));  // the thumb is being dragged
  f.model->OnHScroll(SB_THUMBPOSITION, 100);
  EXPECT_TRUE(f.model->GetScrollInfo(info));
  // A thumb move with no release (the wheel) ends with SB_ENDSCROLL, which
  // leaves the window where the thumb put it.
  f.model->OnHScroll(SB_THUMBTRACK, 200);
  const int invalidations = f.host.invalidations;
  f.model->OnHScroll(SB_ENDSCROLL, 0);
  ASSERT_TRUE(f.model->GetScrollInfo(info));
  EXPECT_EQ(info.position, 200);
  EXPECT_EQ(chart.GetTimeAxis().GetEnd(), 799);
  EXPECT_GT(f.host.invalidations, invalidations);  // the paint puts the bar back over the chart
}

TEST(ChartViewModel, RefreshAsksForTheRestOfTodayAndSetsMarkerDecimals) {
  ViewFixture f;
  f.Open();
  f.model->OnRowData("TRADES_M1", CTradeRow("ABC", "05.12.2026", "10:15:30", 101.5, 7), false);
  f.services.priceStep = 0.25;
  f.model->Refresh();
  // The window's end is now (19:00 today): the query starts there.
  ASSERT_EQ(f.services.requests.size(), 2u);
  EXPECT_EQ(f.services.requests[1].m_fromTime, static_cast<uint32_t>(KvTest::kNow));
  EXPECT_EQ(f.services.requests[1].m_userValue, 0u);
  EXPECT_EQ(f.model->GetChart()->GetPane(0)->GetRenderers().begin()->second->GetStyle().markerDecimals, 2);

  ViewFixture yesterday;
  yesterday.Open();
  yesterday.Series().ClearWindow();
  yesterday.model->GetChart()->AppendPoint(yesterday.model->GetSeriesId(), At(kDay1 - 86400, 12, 0, 0), {1, 1});
  yesterday.model->Refresh();
  EXPECT_EQ(yesterday.services.requests.size(), 1u);
  EXPECT_EQ(yesterday.model->GetChart()->GetPane(0)->GetRenderers().begin()->second->GetStyle().markerDecimals, 0);
}

TEST(ChartViewModel, OpeningOnLineTakesMarkerDecimalsFromAKnownPriceStep) {
  // No instrument row yet (opened before the first connection): the view's
  // three decimals stand until the instrument is known.
  struct Case { std::optional<double> step; int decimals; };
  const Case cases[] = {{0.01, 2}, {0.5, 1}, {10.0, 0}, {std::nullopt, 3}};
  for (const auto& c : cases) {
    ViewFixture f;
    f.services.priceStep = c.step;
    f.Open();
    EXPECT_EQ(f.model->GetChart()->GetPane(0)->GetRenderers().begin()->second->GetStyle().markerDecimals, c.decimals)
        << c.step.value_or(-1);
    f.model->GetChart()->AppendPoint(f.model->GetSeriesId(), At(kDay1, 10, 0, 0), {160.51f, 7});
    f.model->GetChart()->Relayout();
    const auto& markers = f.model->GetChart()->GetPane(0)->GetAxis(CChartValueAxis::kRight)->GetMarkers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers.front().decimals, c.decimals);
  }
}

TEST(ChartViewModel, PriceStepDecimalsAreCountedExactly) {
  struct Case { double step; int decimals; };
  const Case cases[] = {{0.01, 2}, {0.25, 2}, {0.005, 3}, {0.1, 1}, {0.0001, 4}, {0.3, 1},
                        {1, 0},    {2.5, 1},  {0, 0},     {-0.01, 0}};
  for (const auto& c : cases) EXPECT_EQ(PriceStepDecimals(c.step), c.decimals) << c.step;
}

TEST(ChartViewModel, GarbledHistoryBarIsLeftOutAndTheRestMerged) {
  ViewFixture f;
  f.Open();
  const CHistoryBar bars[] = {{1, At(kDay1, 10, 0, 0), 101, 100, 102, 99, 10},
                              {2, At(kDay1, 10, 1, 0), 1e300, 100, 102, 99, 10},  // beyond a float
                              {3, At(kDay1, 10, 2, 0), 101, 100, 102, 99, 10}};
  f.model->OnHistoryData(f.services.requests[0], bars, 3);
  f.model->OnHistoryComplete(f.services.requests[0]);
  EXPECT_EQ(f.Series().GetPointCount(), 8u);
  EXPECT_EQ(f.Candles().GetBarCount(), 2u);
}

namespace {

// A live trade row with fixed columns: a million of them are cheap to make.
class CLiveTrade : public IChartTradeRow {
 public:
  std::optional<std::string> GetText(const std::string& column) const override {
    if (column == "I_NAME") return name;
    if (column == "I_DATE") return date;
    if (column == "I_TIME") return time;
    return std::nullopt;
  }
  std::optional<double> GetNumber(const std::string& column) const override {
    if (column == "I_LAST") return price;
    if (column == "I_LASTVOLLOT") return volume;
    return std::nullopt;
  }
  std::optional<uint64_t> GetKey() const override { return key; }

  std::string name = "ABC";
  std::string date = "05.12.2026";
  std::string time;
  double price = 0;
  double volume = 0;
  uint64_t key = 0;
  uint32_t at = 0;  // the UTC time the texts give
};

std::string ClockText(uint32_t t) {
  const uint32_t local = (t + 3 * 3600) % 86400;  // the fixture's zone: UTC+3 all year
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", local / 3600, local / 60 % 60, local % 60);
  return text;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

struct MinuteBar {
  uint32_t start = 0;
  bool priced = false;
  float open = 0, high = 0, low = 0, close = 0;
  bool traded = false;
  int64_t volume = 0;
};

}  // namespace

TEST(ChartViewModel, AMillionLiveTradesMakeTheBarsOfTheDistinctTradesInBoundedMemory) {
  // 100 trades a second of the chart's instrument from 10:00 on, their keys
  // in no order; among them: a trade sent again at once and a few trades
  // later, a trade changed after it was taken (sent as a new row, as a table
  // that keeps no rows reports it), rows updated in place, and every 50,000
  // trades the connection drops and comes back and the server sends its last
  // 200 trades again. The bars must be those of the distinct trades, each
  // counted once, and the view's memory must not grow with the trades: the
  // heap in use after 100,000 and after 1,000,000 rows differs by less than
  // 64 KiB. (The test's own bookkeeping is all allocated before.)
  //
  // Under AddressSanitizer a row costs some 35 us in the debug build (the
  // chart lays itself out after every point): a million would take over half
  // a minute. There the rows are a tenth, the heap sampled after 10,000 and
  // after 100,000 of them, still nine times as many rows between the samples
  // as before the first; the old view grew by well over a megabyte in them.
  constexpr int kRows = kUnderAddressSanitizer ? 100000 : 1000000;
  constexpr int kFirstSample = kRows / 10;
  constexpr uint32_t kPerSecond = 100;
  constexpr size_t kKept = 200;
  constexpr size_t kHeapSlack = 64 * 1024;
  ViewFixture f;
  f.Open();
  std::mt19937 random(24);
  // The server's last trades, a ring; the expected minute bars, in order.
  std::vector<CLiveTrade> kept(kKept);
  size_t keptCount = 0;
  std::vector<MinuteBar> expected;
  expected.reserve(kRows / kPerSecond / 60 + 2);
  const auto take = [&](const CLiveTrade& trade) {
    const uint32_t start = trade.at - trade.at % 60;  // the zone is whole hours off UTC
    if (expected.empty() || expected.back().start != start) expected.push_back(MinuteBar{start});
    MinuteBar& bar = expected.back();
    const auto price = static_cast<float>(trade.price);
    if (price != 0) {
      if (!bar.priced) bar.open = bar.high = bar.low = price;
      bar.priced = true;
      bar.high = std::max(bar.high, price);
      bar.low = std::min(bar.low, price);
      bar.close = price;
    }
    if (trade.volume != 0) {
      bar.traded = true;
      bar.volume += static_cast<int64_t>(trade.volume);
    }
  };
  int rows = 0;
  size_t heapAtFirstSample = 0;
  size_t heapAtEnd = 0;
  const auto send = [&](const CLiveTrade& trade, bool updated) {
    f.model->OnRowData("TRADES_M1", trade, updated);
    ++rows;
    if (rows == kFirstSample) heapAtFirstSample = KvTest::MeasureProcessUse().heapBytes;
    if (rows == kRows) heapAtEnd = KvTest::MeasureProcessUse().heapBytes;
  };
  CLiveTrade trade;
  CLiveTrade changed;
  double price = 100;
  uint64_t serial = 0;
  size_t mostRemembered = 0;
  while (rows < kRows) {
    trade.at = At(kDay1, 10, 0, 0) + static_cast<uint32_t>(serial / kPerSecond);
    trade.time = ClockText(trade.at);
    // Distinct keys in no order.
    trade.key = (++serial * 2654435761u) % 4294967311u;
    price = std::max(1.0, price + (static_cast<int>(random() % 5) - 2) * 0.01);
    trade.price = random() % 50 == 0 ? 0 : price;  // now and then a trade without a price
    trade.volume = random() % 40 == 0 ? 0 : 1 + random() % 50;
    if (trade.price == 0 && trade.volume == 0) trade.volume = 1;
    take(trade);
    send(trade, false);
    kept[keptCount++ % kKept] = trade;
    const unsigned roll = random() % 100;
    if (roll < 3) {
      send(trade, false);  // the same row again
    } else if (roll < 6 && keptCount > 5) {
      send(kept[(keptCount - 5) % kKept], false);  // a trade of a moment ago again
    } else if (roll < 8) {
      changed = trade;  // changed after it was taken: still the same trade
      changed.price += 1;
      changed.volume += 7;
      send(changed, false);
    } else if (roll < 10) {
      changed = trade;
      changed.volume += 3;
      send(changed, true);  // changed in place
    }
    if (serial % 50000 == 0) {
      f.model->OnOffline();
      f.model->Refresh();
      f.services.requests.clear();
      for (size_t i = keptCount > kKept ? keptCount - kKept : 0; i < keptCount; ++i) send(kept[i % kKept], false);
    }
    mostRemembered = std::max(mostRemembered, f.model->GetRememberedTradeCount());
  }

  // The bars are the distinct trades' ones.
  const auto& prices = f.Candles().GetPriceBars();
  const CChartSeriesRenderer* volumeRenderer = f.model->GetChart()->GetPane(1)->GetRenderers().begin()->second.get();
  const auto& volumes = f.Series().GetField(1)->GetAccumulator(volumeRenderer)->GetVolumeBars();
  std::vector<MinuteBar> priced;
  std::vector<MinuteBar> traded;
  for (const MinuteBar& bar : expected) {
    if (bar.priced) priced.push_back(bar);
    if (bar.traded) traded.push_back(bar);
  }
  ASSERT_EQ(prices.size(), priced.size());
  for (size_t i = 0; i < prices.size(); ++i) {
    ASSERT_EQ(prices[i].start, priced[i].start) << i;
    ASSERT_EQ(prices[i].open, priced[i].open) << i;
    ASSERT_EQ(prices[i].high, priced[i].high) << i;
    ASSERT_EQ(prices[i].low, priced[i].low) << i;
    ASSERT_EQ(prices[i].close, priced[i].close) << i;
  }
  ASSERT_EQ(volumes.size(), traded.size());
  for (size_t i = 0; i < volumes.size(); ++i) {
    ASSERT_EQ(volumes[i].start, traded[i].start) << i;
    ASSERT_EQ(volumes[i].sum, traded[i].volume) << i;
  }

  // What the view keeps: a few points a closed bar and the open bar's own,
  // and the keys of one second's trades at most.
  EXPECT_LE(f.Series().GetPointCount(), 4 * expected.size() + 60 * kPerSecond);
  EXPECT_LE(mostRemembered, kPerSecond);
  const size_t growth = heapAtEnd > heapAtFirstSample ? heapAtEnd - heapAtFirstSample : heapAtFirstSample - heapAtEnd;
  EXPECT_LT(growth, kHeapSlack) << heapAtFirstSample << " -> " << heapAtEnd;
  std::printf("rows %d, bars %zu, points %zu, heap %zu -> %zu bytes\n", rows, expected.size(),
              f.Series().GetPointCount(), heapAtFirstSample, heapAtEnd);
}

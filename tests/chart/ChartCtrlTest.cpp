/*
 * Drives a chart control through a recording host and canvas. Panes are stacked by height share
 * above a time axis, and painting is checked through the recorded draw calls. Mouse handlers are
 * fed points to exercise splitter dragging and drag-to-zoom. Tests that read pane, splitter or
 * axis rectangles paint first, because Paint lays them out. TwoPaneFixture builds a candle pane
 * and a volume pane over one series with two fields, and Minutes appends one point a minute.
 */
#include "chart/ChartCtrl.h"

#include <gtest/gtest.h>

#include <cwctype>

#include "tests/chart/ChartFixture.h"

using KvTest::At;
using KvTest::CDrawCall;
using KvTest::kDay1;

namespace {

std::unique_ptr<CChartPane> Pane(CChartCtrl& chart, double share) {
  auto pane = std::make_unique<CChartPane>(&chart);
  pane->SetHeightShare(share);
  return pane;
}

// The chart view's layout: candles over volume, shares 67 and 33, splitter 3.
struct TwoPaneFixture {
  // Rebalance is off, so the shares stay exactly 67 and 33. The renderers bind the fields to panes
  // 0 and 1.
  TwoPaneFixture() : chart(KvTest::MakeChart(host)) {
    chart->AddPane(Pane(*chart, 67), false);
    chart->AddPane(Pane(*chart, 33), false);
    chart->AddSeries(L"S", L"ABC");
    CChartSeriesData* series = chart->FindSeries(L"S");
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LAST", L"I_LAST", true));
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LASTVOLLOT", L"I_LASTVOLLOT", true));
    CChartRendererStyle candles{2, 4, 60, 0xFF0000, L"", 0, 1, 3};
    CChartRendererStyle volume{2, 5, 60, 0xFF0000, L"", 1, 1, 0};
    chart->AddRenderer(L"S", 0, L"I_LAST", candles);
    chart->AddRenderer(L"S", 1, L"I_LASTVOLLOT", volume);
  }
  void Minutes(int count) {
    for (int minute = 0; minute < count; ++minute) {
      // One point every 60 seconds from 10:00:10. Prices cycle over 100..109 and volumes over
      // 5..7.
      chart->AppendPoint(L"S", At(kDay1, 10, 0, 10) + static_cast<uint32_t>(minute) * 60,
                         {100.0f + minute % 10, 5.0f + minute % 3});
    }
  }
  KvTest::CRecordingCanvas Paint(const RECT& client) {
    KvTest::CRecordingCanvas canvas;
    chart->Paint(canvas, client);
    return canvas;
  }

  KvTest::CRecordingHost host;
  std::unique_ptr<CChartCtrl> chart;
};

// Shares should add up to 100 after every change.
double ShareSum(const CChartCtrl& chart) {
  double sum = 0;
  for (int i = 0; i < chart.GetPaneCount(); ++i) sum += chart.GetPane(i)->GetHeightShare();
  return sum;
}

}  // namespace

// With no panes, Paint still returns true and makes exactly one call: a white fill of the whole
// client rectangle.
TEST(ChartCtrl, WithoutPanesOnlyTheBackgroundIsPainted) {
  KvTest::CRecordingHost host;
  auto chart = KvTest::MakeChart(host);
  KvTest::CRecordingCanvas canvas;
  EXPECT_TRUE(chart->Paint(canvas, RECT{0, 0, 300, 200}));
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].kind, CDrawCall::Fill);
  EXPECT_EQ(canvas.calls[0].rect, (RECT{0, 0, 300, 200}));
  EXPECT_EQ(canvas.calls[0].colour, 0xFFFFFFu);
}

// Height 300 minus the 13-pixel axis and the 3-pixel splitter leaves 284 for the panes. Pane 0
// gets 190 (0 to 190), the splitter takes 190 to 193, and pane 1 gets 93 (193 to 286).
TEST(ChartCtrl, PanesStackByShareAboveTheTimeAxis) {
  TwoPaneFixture f;
  f.Minutes(30);
  const auto canvas = f.Paint(RECT{0, 0, 400, 300});
  const int axisHeight = 13;
  EXPECT_EQ(f.chart->GetPane(0)->GetRect(), (RECT{0, 0, 400, 190}));  // trunc(284 x 0.67)
  EXPECT_EQ(f.chart->GetPane(1)->GetRect(), (RECT{0, 193, 400, 286}));  // trunc(284 x 0.33)
  const auto frames = canvas.Of(CDrawCall::Frame3d);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].rect, (RECT{0, 190, 400, 193}));
  EXPECT_EQ(frames[0].colour, CChartCtrl::kButtonFace);
  // The right margin is the width of each pane's value axis, and the time axis stops short of it.
  const int margin = f.chart->GetRightMargin();
  EXPECT_GT(margin, 0);
  EXPECT_EQ(f.chart->GetTimeAxis().GetRect(), (RECT{0, 300 - axisHeight, 400 - margin, 300}));
  EXPECT_EQ(f.chart->GetPane(0)->GetAxis(2)->GetWidth(), margin);
  EXPECT_EQ(f.chart->GetPane(1)->GetAxis(2)->GetWidth(), margin);
}

TEST(ChartCtrl, PaintOrderBackgroundGridPanesSplitterAxis) {
  TwoPaneFixture f;
  f.Minutes(30);
  const auto canvas = f.Paint(RECT{0, 0, 400, 300});
  ASSERT_FALSE(canvas.calls.empty());
  EXPECT_EQ(canvas.calls.front().kind, CDrawCall::Fill);
  // The vertical time grid comes next, dashed light grey, down to the axis strip.
  const auto& grid = canvas.calls[1];
  EXPECT_EQ(grid.kind, CDrawCall::Line);
  // The grid line's pen is dashed, one pixel wide, colour 0xE7E7E7. It runs from the top to 286.
  EXPECT_EQ(grid.pen, (CPen{PS_DASH, 1, 0xE7E7E7}));
  EXPECT_EQ(grid.points[0].y, 0);
  EXPECT_EQ(grid.points[1].y, 300 - 14);
  // The first grid line sits at the x of the first time label.
  EXPECT_EQ(grid.points[0].x, f.chart->GetTimeAxis().GetTimeLabels().begin()->first);
  // Then the day boundary, reaching into the upper half of the axis strip.
  const auto dayLine = std::find_if(canvas.calls.begin(), canvas.calls.end(),
                                    [](const CDrawCall& call) { return call.pen.colour == 0x0000C0; });
  ASSERT_NE(dayLine, canvas.calls.end());
  EXPECT_EQ(dayLine->points[1].y, 300 - 7);
  // The splitter after the upper pane's drawing; the time axis last of all.
  const auto splitter = std::find_if(canvas.calls.begin(), canvas.calls.end(),
                                     [](const CDrawCall& call) { return call.kind == CDrawCall::Frame3d; });
  const auto candle = std::find_if(canvas.calls.begin(), canvas.calls.end(),
                                   [](const CDrawCall& call) { return call.kind == CDrawCall::Rectangle; });
  // The first candle rectangle is drawn before the splitter frame.
  EXPECT_LT(candle - canvas.calls.begin(), splitter - canvas.calls.begin());
  const auto& last = canvas.calls.back();
  EXPECT_EQ(last.kind, CDrawCall::Text);
  // The last call is a label inside the axis strip.
  EXPECT_GE(last.rect.top, 300 - 13);
}

// A 10-pixel client is smaller than the axis and splitter together, so pane heights are clamped at
// zero.
TEST(ChartCtrl, TinyWindowGivesNoNegativePaneHeights) {
  TwoPaneFixture f;
  f.Minutes(3);
  f.Paint(RECT{0, 0, 400, 10});
  for (int i = 0; i < 2; ++i) {
    const RECT& rect = f.chart->GetPane(i)->GetRect();
    EXPECT_GE(rect.bottom - rect.top, 0) << i;
  }
}

TEST(ChartCtrl, InsertingWithRebalanceSharesOut) {
  KvTest::CRecordingHost host;
  auto chart = KvTest::MakeChart(host);
  // With rebalance on, a lone pane given share 0 gets all 100.
  chart->AddPane(Pane(*chart, 0), true);
  EXPECT_DOUBLE_EQ(chart->GetPane(0)->GetHeightShare(), 100);
  chart->AddPane(Pane(*chart, 0), true);
  chart->InsertPane(0, Pane(*chart, 0), true);
  // Three rebalanced panes get 100/3 each.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(chart->GetPane(i)->GetHeightShare(), 100.0 / 3, 1e-9);
  EXPECT_NEAR(ShareSum(*chart), 100, 1e-9);
}

// Removing 30 from 50/30/20 scales the rest by 1/0.7: 50 becomes about 71.43 and 20 about 28.57.
TEST(ChartCtrl, RemovingAPaneRescalesTheOthers) {
  KvTest::CRecordingHost host;
  auto chart = KvTest::MakeChart(host);
  chart->AddPane(Pane(*chart, 50), false);
  chart->AddPane(Pane(*chart, 30), false);
  chart->AddPane(Pane(*chart, 20), false);
  chart->RemovePane(1);
  EXPECT_NEAR(chart->GetPane(0)->GetHeightShare(), 50 / 0.7, 1e-9);
  EXPECT_NEAR(ShareSum(*chart), 100, 1e-9);
  // An out-of-range index changes nothing.
  chart->RemovePane(7);  // no such pane
  EXPECT_EQ(chart->GetPaneCount(), 2);

  KvTest::CRecordingHost host2;
  auto full = KvTest::MakeChart(host2);
  full->AddPane(Pane(*full, 100), false);
  full->AddPane(Pane(*full, 0), false);
  full->AddPane(Pane(*full, 0), false);
  // Removing the only pane with a share leaves 0 and 0, which are split evenly as 50 and 50.
  full->RemovePane(0);
  EXPECT_DOUBLE_EQ(full->GetPane(0)->GetHeightShare(), 50);
  EXPECT_DOUBLE_EQ(full->GetPane(1)->GetHeightShare(), 50);
}

// Moving the splitter up 95 pixels shrinks pane 0 from 190 to 95 pixels, so its share becomes 67 ×
// 95 / 190 = 33.5 and the lower pane takes the rest.
TEST(ChartCtrl, SplitterMovesKeepSharesWithinBounds) {
  TwoPaneFixture f;
  f.Paint(RECT{0, 0, 400, 300});
  EXPECT_EQ(f.chart->GetSplitterCount(), 1);
  EXPECT_EQ(f.chart->GetSplitterRect(0), (RECT{0, 190, 400, 193}));
  f.chart->MoveSplitter(0, -95);
  EXPECT_NEAR(f.chart->GetPane(0)->GetHeightShare(), 67 * 95.0 / 190, 1e-9);
  EXPECT_NEAR(ShareSum(*f.chart), 100, 1e-9);
  f.Paint(RECT{0, 0, 400, 300});
  // A move past either end clamps the shares at 0 and 100.
  f.chart->MoveSplitter(0, -1000);  // past the top of the upper pane
  EXPECT_DOUBLE_EQ(f.chart->GetPane(0)->GetHeightShare(), 0);
  EXPECT_DOUBLE_EQ(f.chart->GetPane(1)->GetHeightShare(), 100);
  f.Paint(RECT{0, 0, 400, 300});
  f.chart->MoveSplitter(0, 5000);  // the upper pane has no share: the lower one shrinks
  EXPECT_DOUBLE_EQ(f.chart->GetPane(1)->GetHeightShare(), 0);
  EXPECT_DOUBLE_EQ(f.chart->GetPane(0)->GetHeightShare(), 100);
  f.chart->MoveSplitter(1, 10);  // no such splitter
  EXPECT_DOUBLE_EQ(f.chart->GetPane(0)->GetHeightShare(), 100);
}

// Hovering at y = 191, inside the 190–193 splitter, sets the NS cursor and marks splitter 0 as
// hot. Pressing captures the mouse and starts the drag.
TEST(ChartCtrl, DraggingTheSplitterMovesIt) {
  TwoPaneFixture f;
  f.Paint(RECT{0, 0, 400, 300});
  f.chart->OnMouseMove({100, 191});
  EXPECT_EQ(f.host.cursor, ChartCursor::SizeNS);
  EXPECT_EQ(f.chart->GetHotSplitter(), 0);
  f.chart->OnLButtonDown({100, 191});
  EXPECT_TRUE(f.host.captured);
  EXPECT_TRUE(f.chart->IsDraggingSplitter());
  f.chart->OnMouseMove({100, 150});
  // While dragging, a 2-pixel bar centred on the pointer is shown.
  EXPECT_EQ(f.chart->GetDragBar(), (RECT{0, 149, 400, 151}));
  // Releasing frees the capture, invalidates once, and moves pane 0's bottom from 190 to 149.
  f.chart->OnLButtonUp({100, 150});
  EXPECT_FALSE(f.host.captured);
  EXPECT_FALSE(f.chart->IsDraggingSplitter());
  EXPECT_EQ(f.host.invalidations, 1);
  // Bar centre 150, strip centre 191: 41 pixels up.
  EXPECT_NEAR(f.chart->GetPane(0)->GetHeightShare(), 67 * 149.0 / 190, 1e-9);
}

// Press at x = 100 and drag right. The band covers the full client height. A 5-pixel width is
// ignored with no invalidation, while 6 pixels zooms.
TEST(ChartCtrl, DragOfMoreThanFivePixelsZooms) {
  struct Case { int width; bool zooms; };
  for (const Case c : {Case{5, false}, Case{6, true}}) {
    TwoPaneFixture f;
    f.Minutes(120);
    f.Paint(RECT{0, 0, 400, 300});
    int total = 0;
    int visible = 0;
    int end = 0;
    // GetVisibleRange writes total, visible and end through its reference parameters.
    f.chart->GetVisibleRange(total, visible, end);
    f.chart->OnMouseMove({100, 50});
    f.chart->OnLButtonDown({100, 50});
    EXPECT_TRUE(f.chart->IsSelecting());
    f.chart->OnMouseMove({100 + c.width, 60});
    EXPECT_EQ(f.chart->GetSelectionBand(), (RECT{100, 0, 100 + c.width, 300}));
    f.chart->OnLButtonUp({100 + c.width, 60});
    EXPECT_FALSE(f.chart->IsSelecting());
    int newTotal = 0;
    int newVisible = 0;
    int newEnd = 0;
    f.chart->GetVisibleRange(newTotal, newVisible, newEnd);
    if (!c.zooms) {
      EXPECT_EQ(newVisible, visible);
      EXPECT_EQ(f.host.invalidations, 0);
      continue;
    }
    const int64_t span = 400 - f.chart->GetRightMargin();
    // The band's right edge 106 sets the new end: end minus visible × (span − 106) / span.
    const int64_t wantEnd = end - int64_t{visible} * (span - 106) / span;
    // The new visible count is visible × 6 / span, but never below 10, and the end is raised to at
    // least that count.
    const int64_t wantVisible = std::max<int64_t>(10, int64_t{visible} * 6 / span);
    EXPECT_EQ(newVisible, wantVisible);
    EXPECT_EQ(newEnd, std::max(wantEnd, wantVisible));
    EXPECT_EQ(f.host.invalidations, 1);
  }
}

// A 1200-pixel drag on a 1600-pixel chart holding 200 days. visible × 1200 passes UINT32_MAX, so
// the results must match 64-bit arithmetic.
TEST(ChartCtrl, ZoomArithmeticDoesNotOverflowOnLongCharts) {
  TwoPaneFixture f;
  // 200 trading days: more seconds on the line than 32 bits can multiply by the pixels.
  for (uint32_t day = 0; day < 200; ++day) {
    f.chart->AppendPoint(L"S", At(kDay1 + day * 86400, 10, 0, 0), {100, 1});
    f.chart->AppendPoint(L"S", At(kDay1 + day * 86400, 18, 45, 0), {101, 1});
  }
  f.Paint(RECT{0, 0, 1600, 300});
  int total = 0;
  int visible = 0;
  int end = 0;
  f.chart->GetVisibleRange(total, visible, end);
  const int64_t right = 1600 - f.chart->GetRightMargin();
  f.chart->OnMouseMove({100, 50});
  f.chart->OnLButtonDown({100, 50});
  f.chart->OnMouseMove({1300, 50});
  f.chart->OnLButtonUp({1300, 50});
  int newVisible = 0;
  int newEnd = 0;
  f.chart->GetVisibleRange(total, newVisible, newEnd);
  ASSERT_GT(int64_t{visible} * 1200, int64_t{UINT32_MAX});
  EXPECT_EQ(newVisible, int64_t{visible} * 1200 / right);
  EXPECT_EQ(newEnd, end - int64_t{visible} * (right - 1300) / right);
}

// A press over the value axis at x = 399 does not start a selection.
TEST(ChartCtrl, PointerOutsideThePlotDoesNotArmASelection) {
  TwoPaneFixture f;
  f.Minutes(30);
  f.Paint(RECT{0, 0, 400, 300});
  f.chart->OnMouseMove({399, 50});  // over the value axis
  f.chart->OnLButtonDown({399, 50});
  EXPECT_FALSE(f.chart->IsSelecting());
  f.chart->OnLButtonUp({399, 50});
  f.chart->OnMouseMove({100, 50});
  // After a move over the plot, CancelSelection keeps the next press from starting a selection.
  f.chart->CancelSelection();
  f.chart->OnLButtonDown({100, 50});
  EXPECT_FALSE(f.chart->IsSelecting());
}

TEST(ChartCtrl, MouseWithoutAHostDoesNothing) {
  // With a null host, the mouse handlers start nothing.
  auto chart = std::make_unique<CChartCtrl>(nullptr, 3, KvTest::MoscowClock());
  chart->OnMouseMove({1, 1});
  chart->OnLButtonDown({1, 1});
  chart->OnLButtonUp({1, 1});
  EXPECT_FALSE(chart->IsSelecting());
}

// Each new chart gets a 32-digit lowercase hex id, and two charts get different ids. SetId accepts
// any text.
TEST(ChartCtrl, IdsAreThirtyTwoHexDigitsAndDiffer) {
  KvTest::CRecordingHost host;
  auto first = KvTest::MakeChart(host);
  auto second = KvTest::MakeChart(host);
  EXPECT_EQ(first->GetId().size(), 32u);
  for (wchar_t c : first->GetId()) EXPECT_TRUE(std::iswxdigit(c) && !std::iswupper(c)) << static_cast<int>(c);
  EXPECT_NE(first->GetId(), second->GetId());
  first->SetId(L"x");
  EXPECT_EQ(first->GetId(), L"x");
}

TEST(ChartCtrl, RenderersNeedAPaneASeriesAndAField) {
  TwoPaneFixture f;
  const CChartRendererStyle line{1, 2, 0, 0, L"", 0, 1, 0};
  // Refused cases: pane 2 does not exist, series T is unknown, and I_OPEN is not a field of S.
  EXPECT_FALSE(f.chart->AddRenderer(L"S", 2, L"I_LAST", line));
  EXPECT_FALSE(f.chart->AddRenderer(L"T", 0, L"I_LAST", line));
  EXPECT_FALSE(f.chart->AddRenderer(L"S", 0, L"I_OPEN", line));
  // The refusals created no axis 1 in pane 0. The accepted renderer does create it.
  EXPECT_EQ(f.chart->GetPane(0)->GetAxis(1), nullptr);
  EXPECT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", line));
  ASSERT_NE(f.chart->GetPane(0)->GetAxis(1), nullptr);
  // A second series with the id S is refused.
  EXPECT_FALSE(f.chart->AddSeries(L"S", L"again"));
  EXPECT_FALSE(f.chart->AddRendererAt(L"T", {1, 1}, L"I_LAST", line));
  // AddRendererAt reports false for an unknown series. At a point with no pane it returns true but
  // adds nothing.
  EXPECT_TRUE(f.chart->AddRendererAt(L"S", {-5, -5}, L"I_LAST", line));  // no pane there: nothing added
}

TEST(ChartCtrl, RefusedPointsLeaveNoDayOnTheTimeAxis) {
  TwoPaneFixture f;
  EXPECT_TRUE(f.chart->AppendPoint(L"S", At(kDay1 + 86400, 10, 0, 0), {100, 1}));
  // The older point, the point one value short and the point for the unknown series T are all
  // refused, and none of them adds a day, so only the first day is recorded.
  EXPECT_FALSE(f.chart->AppendPoint(L"S", At(kDay1, 10, 0, 0), {100, 1}));  // older
  EXPECT_FALSE(f.chart->AppendPoint(L"S", At(kDay1 + 2 * 86400, 10, 0, 0), {100}));  // one value short
  EXPECT_FALSE(f.chart->AppendPoint(L"T", At(kDay1 + 3 * 86400, 10, 0, 0), {100, 1}));
  EXPECT_EQ(f.chart->GetTimeAxis().GetDays().size(), 1u);
}

TEST(ChartCtrl, MergedHistoryRelayoutsOnlyWhenSomethingChanged) {
  TwoPaneFixture f;
  CChartSeriesData* series = f.chart->FindSeries(L"S");
  // Empty data or a null series returns false.
  EXPECT_FALSE(f.chart->MergeSeriesData(series, {}, {{}, {}}, 2));
  EXPECT_FALSE(f.chart->MergeSeriesData(nullptr, {1}, {{1}, {1}}, 2));
  // The merge of two minutes returns true, fills the time axis, and raises pane 0's axis 2 to the
  // larger price, 6.
  ASSERT_TRUE(f.chart->MergeSeriesData(series, {At(kDay1, 10, 0, 0), At(kDay1, 10, 1, 0)}, {{5, 6}, {1, 2}}, 2));
  EXPECT_GT(f.chart->GetTimeAxis().GetTotal(), 0);
  EXPECT_EQ(f.chart->GetPane(0)->GetAxis(2)->GetMax(), 6);
}

TEST(ChartCtrl, ScrollingAndVisibleRange) {
  TwoPaneFixture f;
  f.Minutes(60);
  f.Paint(RECT{0, 0, 400, 300});
  // Sixty minutes fit the window, so there is nothing to scroll.
  EXPECT_FALSE(f.chart->CanScroll());
  int total = 0;
  int visible = 0;
  int end = 0;
  f.chart->GetVisibleRange(total, visible, end);
  // Setting a visible range of 600 ending at total makes scrolling possible.
  f.chart->SetVisibleRange(600, total);
  EXPECT_TRUE(f.chart->CanScroll());
  // ScrollForward lands on offset 60 with the end at total, and ScrollBack returns to 0.
  f.chart->ScrollForward();
  f.chart->GetVisibleRange(total, visible, end);
  EXPECT_EQ(f.chart->GetTimeAxis().GetScrollOffset(), 60);
  EXPECT_EQ(end, total);
  f.chart->ScrollBack();
  EXPECT_EQ(f.chart->GetTimeAxis().GetScrollOffset(), 0);
}

// U is drawn only in pane 1, while S is drawn in both panes.
TEST(ChartCtrl, RemovingAPanesSeriesSparesSeriesOthersDraw) {
  TwoPaneFixture f;
  f.chart->AddSeries(L"U", L"XYZ");
  CChartSeriesData* other = f.chart->FindSeries(L"U");
  other->AddField(std::make_unique<CChartSeriesField>(other, L"I_LAST", L"I_LAST", true));
  f.chart->AddRenderer(L"U", 1, L"I_LAST", CChartRendererStyle{2, 2, 0, 0, L"", 5, 1, 0});
  // Clearing pane 1's series deletes U, keeps S, and leaves pane 1 with its one S renderer, so
  // GetSeriesIds lists only S.
  f.chart->RemovePaneSeries(1);  // U only there; S also in pane 0
  EXPECT_EQ(f.chart->FindSeries(L"U"), nullptr);
  EXPECT_NE(f.chart->FindSeries(L"S"), nullptr);
  EXPECT_EQ(f.chart->GetPane(1)->GetRenderers().size(), 1u);
  std::list<std::wstring> ids;
  f.chart->GetSeriesIds(ids);
  EXPECT_EQ(ids, (std::list<std::wstring>{L"S"}));
}

// Points on the splitter row (191) or in the time axis strip (295) belong to no pane, so the hit
// test returns -1.
TEST(ChartCtrl, HitTestFindsThePane) {
  TwoPaneFixture f;
  f.Paint(RECT{0, 0, 400, 300});
  EXPECT_EQ(f.chart->HitTestPane({10, 10}), 0);
  EXPECT_EQ(f.chart->HitTestPane({10, 200}), 1);
  EXPECT_EQ(f.chart->HitTestPane({10, 191}), -1);  // the splitter
  EXPECT_EQ(f.chart->HitTestPane({10, 295}), -1);  // the time axis
}

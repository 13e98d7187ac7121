/*
 * Checks a chart pane. The tests cover how adding, replacing and removing renderers creates and
 * drops the value axis of each side, how a point chooses a side, how a time window sets and then
 * widens the axis ranges, where Paint puts the axis, the grid and the clipped series, and how a
 * change in pixels rescales the pane's height share. Each test builds a PaneFixture: a chart with
 * one pane and a series S with one price field. Renderers are then added either through the chart
 * or straight into the pane.
 */
#include "chart/ChartPane.h"

#include <gtest/gtest.h>

#include "tests/chart/ChartFixture.h"

using KvTest::At;
using KvTest::kDay1;

namespace {

struct PaneFixture {
  PaneFixture() : chart(KvTest::MakeChart(host)) {
    // The pane is handed to the chart, which owns it from here on; pane() reads it back as index
    // 0.
    chart->AddPane(std::make_unique<CChartPane>(chart.get()), true);
    chart->AddSeries(L"S", L"ABC");
    series = chart->FindSeries(L"S");
    // The last argument is the same flag the series tests use for zero meaning missing.
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LAST", L"I_LAST", true));
  }
  CChartPane& pane() { return *chart->GetPane(0); }
  // As the first test shows, mode 1 adds a renderer, 2 replaces the one with the same side and
  // side flag, and 3 removes it.
  CChartRendererStyle Style(int side, int sideFlag, int mode) {
    CChartRendererStyle style;
    style.side = side;
    style.style = CChartRendererStyle::kLine;
    style.sideFlag = sideFlag;
    style.mode = mode;
    return style;
  }

  KvTest::CRecordingHost host;
  std::unique_ptr<CChartCtrl> chart;
  CChartSeriesData* series = nullptr;
};

}  // namespace

TEST(ChartPane, RemovingTheLastRendererOfASideRemovesItsAxis) {
  PaneFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", f.Style(2, 0, 1)));
  // Side 2 and side 1 each get a renderer and, with it, a value axis of their own; the different
  // side flags keep the second from taking the first one's place.
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", f.Style(1, 1, 1)));
  EXPECT_EQ(f.pane().GetRenderers().size(), 2u);
  // Replacing keeps the axis of the replaced renderer's side.
  f.pane().AddRenderer(f.series, 0, f.Style(2, 0, 2));
  EXPECT_EQ(f.pane().GetRenderers().size(), 2u);
  EXPECT_NE(f.pane().GetAxis(2), nullptr);
  // Mode 3 takes away the only side-2 renderer, so the pane drops that side's axis, while side 1
  // keeps its renderer and axis.
  f.pane().AddRenderer(f.series, 0, f.Style(2, 0, 3));
  EXPECT_EQ(f.pane().GetRenderers().size(), 1u);
  EXPECT_EQ(f.pane().GetAxis(2), nullptr);
  EXPECT_NE(f.pane().GetAxis(1), nullptr);
}

TEST(ChartPane, AddRendererAtPicksTheSideOfThePoint) {
  PaneFixture f;
  f.pane().SetRect(0, 0, 200, 100);
  // The pane is 200 wide, and points at x 150 and x 100 with different side flags end up as one
  // renderer on each side.
  f.pane().AddRendererAt({150, 50}, f.series, 0, f.Style(1, 0, 1));
  f.pane().AddRendererAt({100, 50}, f.series, 0, f.Style(2, 1, 1));
  EXPECT_EQ(f.pane().GetRenderers().count(2), 1u);
  EXPECT_EQ(f.pane().GetRenderers().count(1), 1u);
}

TEST(ChartPane, TimeWindowResetsAndWidensTheAxes) {
  PaneFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", f.Style(2, 0, 1)));
  // Prices 10, 11, 12, 13 and 14 at 10:00 to 10:04, one a minute.
  for (int minute = 0; minute < 5; ++minute) f.chart->AppendPoint(L"S", At(kDay1, 10, minute, 0), {10.0f + minute});
  // The window 10:01 to 10:02 holds the prices 11 and 12, so the axis is reset to exactly that
  // range.
  f.pane().SetTimeWindow(At(kDay1, 10, 1, 0), At(kDay1, 10, 2, 0));
  EXPECT_EQ(f.pane().GetAxis(2)->GetMin(), 11);
  EXPECT_EQ(f.pane().GetAxis(2)->GetMax(), 12);
  // Updating with the 10:04 point only widens: the max grows to 14 and the min stays at 11.
  f.pane().UpdateSeriesRange(f.series, At(kDay1, 10, 4, 0), At(kDay1, 10, 4, 0));
  EXPECT_EQ(f.pane().GetAxis(2)->GetMax(), 14);
  // Recomputing over 10:03 alone starts afresh, so both ends become 13.
  f.pane().RecomputeSeriesRange(f.series, At(kDay1, 10, 3, 0), At(kDay1, 10, 3, 0));
  EXPECT_EQ(f.pane().GetAxis(2)->GetMin(), 13);
  EXPECT_EQ(f.pane().GetAxis(2)->GetMax(), 13);
}

TEST(ChartPane, DrawPlacesAxesGridAndClipsTheRenderers) {
  PaneFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", f.Style(2, 0, 1)));
  f.chart->AppendPoint(L"S", At(kDay1, 10, 0, 0), {10});
  f.chart->AppendPoint(L"S", At(kDay1, 10, 5, 0), {20});
  f.chart->GetTimeAxis().SetRect(0, 200, 560, 213);
  CChartValueAxis& axis = *f.pane().GetAxis(2);
  // A 40-wide axis on the right of a 600-wide pane takes x 560 to 600 and leaves the plot at 0 to
  // 560, the same width as the time axis set above.
  axis.SetWidth(40);
  f.pane().SetRect(0, 0, 600, 200);
  KvTest::CRecordingCanvas canvas;
  ASSERT_TRUE(f.pane().Paint(canvas));
  EXPECT_EQ(axis.GetRect(), (RECT{560, 0, 600, 200}));
  const auto lines = canvas.Of(KvTest::CDrawCall::Line);
  ASSERT_FALSE(axis.GetTicks().empty());
  // Grid first: one dashed line across the plot per tick, in the axis colour lightened by 192.
  const int firstTick = axis.GetTicks().begin()->first;
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{0, firstTick}, {560, firstTick}}));
  // With black as the axis colour, adding 192 to each channel gives 0xC0C0C0 for the dashed grid
  // pen.
  EXPECT_EQ(lines[0].pen, (CPen{PS_DASH, 1, 0xC0C0C0}));
  const auto polylines = canvas.Of(KvTest::CDrawCall::Polyline);
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0].clip, (RECT{0, 0, 560, 200}));
  EXPECT_FALSE(canvas.Clip().has_value());

  f.pane().SetRect(0, 0, 40, 200);  // all axis, no plot
  // A pane whose whole width goes to the axis has no plot, and Draw reports false.
  EXPECT_FALSE(f.pane().Draw(canvas));
}

TEST(ChartPane, RescaleHeightByPixels) {
  PaneFixture f;
  f.pane().SetHeightShare(50);
  f.pane().SetRect(0, 0, 100, 200);
  // Minus 50 pixels of a 200-pixel height is a quarter, so the share becomes 50 × (1 − 50/200) =
  // 37.5.
  f.pane().RescaleHeight(-50);
  EXPECT_DOUBLE_EQ(f.pane().GetHeightShare(), 37.5);
  f.pane().SetRect(0, 0, 100, 0);  // no height: taken as one pixel
  // A height of 0 counts as 1 pixel, so +1 pixel doubles the share: 37.5 × (1 + 1/1) = 75.
  f.pane().RescaleHeight(1);
  EXPECT_DOUBLE_EQ(f.pane().GetHeightShare(), 75);
}

/*
 * Checks a series renderer. The tests cover which renderer styles let the series fold its closed
 * bars, what a renderer refuses once points are folded, and how candles, price bars, volume bars,
 * lines, boxes and histograms are drawn. They also cover how the value range follows the visible
 * window, how the time axis's base period tracks each renderer's period, and the price marker
 * taken from the last value. RendererFixture paints the chart into a recording canvas and keeps
 * the calls clipped to the plot. Its X and Y helpers map times and values through the chart's own
 * axes, so the expected coordinates come from the same mapping the drawing uses.
 */
#include "chart/ChartSeriesRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/chart/ChartFixture.h"

using KvTest::At;
using KvTest::CDrawCall;
using KvTest::kDay1;

namespace {

constexpr COLORREF kBlue = 0xFF0000;
const RECT kClient{0, 0, 640, 300};

// The style numbers as these tests use them: 1 boxes, 2 a line, 3 open-high-low-close bars, 4
// candles, 5 a volume histogram; a period of 0 draws every point, and a positive period draws bars
// of that many seconds.
CChartRendererStyle Style(int style, int period, int side = CChartValueAxis::kRight) {
  CChartRendererStyle record;
  record.side = side;
  record.style = style;
  record.period = period;
  record.colour = kBlue;
  return record;
}

// One pane over the whole plot height, one series "S" with a price and a
// volume field, and helpers to read back what the renderers drew.
struct RendererFixture {
  RendererFixture() : chart(KvTest::MakeChart(host)) {
    auto pane = std::make_unique<CChartPane>(chart.get());
    chart->AddPane(std::move(pane), true);
    chart->AddSeries(L"S", L"ABC");
    series = chart->FindSeries(L"S");
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LAST", L"I_LAST", true));
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LASTVOLLOT", L"I_LASTVOLLOT", true));
  }

  // Trades go through the chart, not straight into the series, so the chart's own handling of a
  // new point runs too.
  void Trade(uint32_t time, float price, float volume = 1) { chart->AppendPoint(L"S", time, {price, volume}); }

  // Paints the chart and keeps the calls drawn inside the plot area.
  std::vector<CDrawCall> PaintPlot() {
    KvTest::CRecordingCanvas canvas;
    chart->Paint(canvas, kClient);
    // The plot rectangle is read after Paint because the margins and the pane's bottom come from
    // the layout that Paint does.
    plot = RECT{chart->GetLeftMargin(), 0, 640 - chart->GetRightMargin(), pane().GetRect().bottom};
    std::vector<CDrawCall> drawn;
    for (const auto& call : canvas.calls) {
      // Only calls made while the clip equals the plot rectangle are kept.
      if (call.clip == plot) drawn.push_back(call);
    }
    return drawn;
  }
  static std::vector<CDrawCall> Of(const std::vector<CDrawCall>& calls, CDrawCall::Kind kind) {
    std::vector<CDrawCall> found;
    for (const auto& call : calls) {
      if (call.kind == kind) found.push_back(call);
    }
    return found;
  }

  CChartPane& pane() { return *chart->GetPane(0); }
  CChartValueAxis& axis() { return *pane().GetAxis(CChartValueAxis::kRight); }
  int X(uint32_t t) { return chart->GetTimeAxis().TimeToX(t); }
  int Y(double v) { return axis().ValueToY(v); }

  KvTest::CRecordingHost host;
  std::unique_ptr<CChartCtrl> chart;
  CChartSeriesData* series = nullptr;
  RECT plot;
};

// A busy minute of trades and the first trade of the next, so that the busy
// one is closed and folds.
void TradeBusyMinute(RendererFixture& f) {
  // Prices cycle through 100 to 109 and volumes run from 1 to 10, all within the 10:00 minute.
  for (int i = 0; i < 10; ++i) f.Trade(At(kDay1, 10, 0, i), static_cast<float>(100 + (i * 7) % 10), float(1 + i));
  // A trade in the next minute leaves the busy minute closed, so it can be folded.
  f.Trade(At(kDay1, 10, 1, 0), 100, 1);
}

size_t FoldBusyMinute(RendererFixture& f) { return f.series->FoldBars(0, At(kDay1, 10, 1, 0), 60); }

// Bars as {start, open, high, low, close} or {start, sum}, to compare.
std::vector<std::array<double, 5>> Bars(const CChartFieldAccumulator& accumulator) {
  std::vector<std::array<double, 5>> bars;
  for (const CChartPriceBar& bar : accumulator.GetPriceBars())
    bars.push_back({double(bar.start), bar.open, bar.high, bar.low, bar.close});
  for (const CChartVolumeBar& bar : accumulator.GetVolumeBars())
    bars.push_back({double(bar.start), double(bar.sum), 0, 0, 0});
  return bars;
}

}  // namespace

TEST(ChartSeriesRenderer, SeriesFoldsOnlyWhileEveryRendererDrawsBarsOfThePeriod) {
  struct Extra {
    const char* what;
    const wchar_t* field;
    CChartRendererStyle style;
    bool folds;
  };
  const Extra extras[] = {
      {"a line through the prices", L"I_LAST", Style(2, 0), false},
      {"boxes on the prices", L"I_LAST", Style(1, 0), false},
      {"a histogram of every volume", L"I_LASTVOLLOT", Style(5, 0), false},
      {"candles of five minutes", L"I_LAST", Style(4, 300), false},
      {"volume bars of the prices", L"I_LAST", Style(5, 60), false},
      {"price bars of the volumes", L"I_LASTVOLLOT", Style(3, 60), false},
      {"open-high-low-close bars of the minute", L"I_LAST", Style(3, 60), true},
      {"a second histogram of the minute", L"I_LASTVOLLOT", Style(5, 60), true},
  };
  for (const Extra& extra : extras) {
    RendererFixture f;
    // Every case starts from minute candles on the prices (right side) and minute volume bars
    // (left side), which alone would let the series fold.
    ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(4, 60))) << extra.what;
    ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LASTVOLLOT", Style(5, 60, CChartValueAxis::kLeft))) << extra.what;
    CChartRendererStyle style = extra.style;
    // A side flag other than the candles' adds the extra renderer beside them rather than in their
    // place.
    style.sideFlag = 7;
    ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, extra.field, style)) << extra.what;
    TradeBusyMinute(f);
    if (extra.folds) {
      EXPECT_GT(FoldBusyMinute(f), 0u) << extra.what;
      continue;
    }
    EXPECT_EQ(FoldBusyMinute(f), 0u) << extra.what;
    // No point was removed: all ten busy trades and the 10:01 trade are still held.
    EXPECT_EQ(f.series->GetPointCount(), 11u) << extra.what;
    // Once that renderer is gone, the bars alone are drawn: the minute folds.
    style.mode = CChartRendererStyle::kRemove;
    ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, extra.field, style)) << extra.what;
    EXPECT_GT(FoldBusyMinute(f), 0u) << extra.what;
  }
}

// Folded points are gone: they give the bars they were folded for, and a
// renderer that would draw anything else from them is refused.
TEST(ChartSeriesRenderer, FoldedSeriesDrawsNothingButItsOwnBars) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(4, 60)));
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LASTVOLLOT", Style(5, 60, CChartValueAxis::kLeft)));
  // The right side holds the candles, since the volume bars were put on the left.
  CChartSeriesRenderer& candles = *f.pane().GetRenderers().find(CChartValueAxis::kRight)->second;
  TradeBusyMinute(f);
  // The bars are saved before folding, so each refusal below can be checked to leave them
  // unchanged.
  const auto bars = Bars(*f.series->GetField(0)->GetAccumulator(&candles));
  ASSERT_GT(FoldBusyMinute(f), 0u);

  // Each refused style either draws another kind of thing or uses another period than the minute
  // bars that the folded points can rebuild.
  for (const CChartRendererStyle& refused : {Style(4, 300), Style(4, 30), Style(2, 0), Style(1, 0), Style(5, 60),
                                             Style(5, 0)}) {
    EXPECT_FALSE(candles.SetStyle(refused)) << refused.style << " " << refused.period;
    EXPECT_EQ(candles.GetStyle().style, 4);
    EXPECT_EQ(candles.GetPeriod(), 60);
    EXPECT_EQ(f.chart->GetTimeAxis().GetBasePeriod(), 60);
    // A refused SetStyle leaves the style, the period, the time axis's base period and the bars as
    // they were.
    EXPECT_EQ(Bars(*f.series->GetField(0)->GetAccumulator(&candles)), bars);

    CChartRendererStyle added = refused;
    added.sideFlag = 7;
    EXPECT_FALSE(f.chart->AddRenderer(L"S", 0, L"I_LAST", added)) << refused.style << " " << refused.period;
    // Nor does it take the candles' place.
    added.sideFlag = candles.GetSideFlag();
    added.mode = CChartRendererStyle::kReplace;
    EXPECT_FALSE(f.chart->AddRenderer(L"S", 0, L"I_LAST", added)) << refused.style << " " << refused.period;
    // Neither attempt added a renderer or replaced one: the pane still has the candles and the
    // volume bars.
    EXPECT_EQ(f.pane().GetRenderers().size(), 2u);
  }
  // Price bars of the minute are what the folded points make, exactly.
  ASSERT_TRUE(candles.SetStyle(Style(3, 60)));
  EXPECT_EQ(Bars(*f.series->GetField(0)->GetAccumulator(&candles)), bars);
  CChartRendererStyle marked = Style(3, 60);
  marked.markerDecimals = 2;
  // Changing only the marker decimals keeps the same bars, so it is accepted.
  EXPECT_TRUE(candles.SetStyle(marked));
  EXPECT_EQ(candles.GetStyle().markerDecimals, 2);

  // Made past the chart, a line over the folded prices has nothing to draw.
  CChartSeriesRenderer line(&f.pane(), f.chart.get(), f.series, 0, Style(2, 0));
  double min = 0;
  double max = 0;
  // The line finds no range and no marker over the folded prices.
  EXPECT_FALSE(line.GetRange(0, UINT32_MAX, min, max));
  CChartPriceMarker marker{};
  EXPECT_FALSE(line.GetMarker(marker));
}

TEST(ChartSeriesRenderer, CandlesRiseHollowFallFilledAndFlatAsAStroke) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(4, 60)));
  // 10:00 rises 5 -> 7, 10:01 falls 7 -> 5, 10:02 opens and closes at 6 between 5 and 7.
  for (float price : {5.0f, 7.0f}) f.Trade(At(kDay1, 10, 0, 10), price);
  for (float price : {7.0f, 5.0f}) f.Trade(At(kDay1, 10, 1, 10), price);
  for (float price : {6.0f, 7.0f, 5.0f, 6.0f}) f.Trade(At(kDay1, 10, 2, 10), price);
  // The visible range is 300 seconds wide and ends at the axis total, which covers the three bars.
  f.chart->SetVisibleRange(300, f.chart->GetTimeAxis().GetTotal());
  const auto drawn = f.PaintPlot();
  const int w = f.chart->GetTimeAxis().GetBarHalfWidth(60);
  ASSERT_GT(w, 0);

  const auto bodies = RendererFixture::Of(drawn, CDrawCall::Rectangle);
  ASSERT_EQ(bodies.size(), 2u);
  const int x0 = f.X(At(kDay1, 10, 0, 0));
  // The body's top and bottom are Y of the open and of the close, in that order, so the rising and
  // the falling body list Y(5) and Y(7) the other way round.
  EXPECT_EQ(bodies[0].rect, (RECT{x0 - w, f.Y(5), x0 + w + 1, f.Y(7)}));
  EXPECT_EQ(bodies[0].brush.colour, 0xFFFFFFu);  // rose: hollow
  EXPECT_EQ(bodies[0].pen.colour, kBlue);
  const int x1 = f.X(At(kDay1, 10, 1, 0));
  EXPECT_EQ(bodies[1].rect, (RECT{x1 - w, f.Y(7), x1 + w + 1, f.Y(5)}));
  EXPECT_EQ(bodies[1].brush.colour, kBlue);  // fell: filled

  const auto lines = RendererFixture::Of(drawn, CDrawCall::Line);
  ASSERT_EQ(lines.size(), 4u);  // three wicks and one stroke
  const int x2 = f.X(At(kDay1, 10, 2, 0));
  // The first wick runs straight down the bar's x, from the low at Y(5) to the high at Y(7).
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{x0, f.Y(5)}, {x0, f.Y(7)}}));
  EXPECT_EQ(lines[2].points, (std::vector<POINT>{{x2, f.Y(5)}, {x2, f.Y(7)}}));
  // Open and close are both 6, so in place of a body the 10:02 bar gets a horizontal stroke across
  // the body's width.
  EXPECT_EQ(lines[3].points, (std::vector<POINT>{{x2 - w, f.Y(6)}, {x2 + w + 1, f.Y(6)}}));
}

TEST(ChartSeriesRenderer, PriceBarsHaveOpenAndCloseTicks) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(3, 60)));
  // One minute with the prices 5, 8, 4 and 7 gives open 5, high 8, low 4 and close 7.
  for (float price : {5.0f, 8.0f, 4.0f, 7.0f}) f.Trade(At(kDay1, 10, 0, 10), price);
  f.Trade(At(kDay1, 10, 4, 10), 6);
  f.chart->SetVisibleRange(300, f.chart->GetTimeAxis().GetTotal());
  const auto lines = RendererFixture::Of(f.PaintPlot(), CDrawCall::Line);
  const int w = f.chart->GetTimeAxis().GetBarHalfWidth(60);
  const int x = f.X(At(kDay1, 10, 0, 0));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{x, f.Y(4)}, {x, f.Y(8)}}));
  // The open tick points left from the bar's x by the half width, and the close tick on the next
  // line points right to x + w + 1.
  EXPECT_EQ(lines[1].points, (std::vector<POINT>{{x, f.Y(5)}, {x - w, f.Y(5)}}));
  EXPECT_EQ(lines[2].points, (std::vector<POINT>{{x, f.Y(7)}, {x + w + 1, f.Y(7)}}));
}

TEST(ChartSeriesRenderer, AtZeroHalfWidthCandlesAreWicksAndAFlatBarOnePixel) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(4, 60)));
  // 400 minutes of bars: odd minutes have a single trade, and even minutes add a second trade at
  // 12.
  for (int minute = 0; minute < 400; ++minute) {
    f.Trade(At(kDay1, 10, 0, 0) + static_cast<uint32_t>(minute) * 60, 10.0f + minute % 7);
    if (minute % 2 == 0) f.Trade(At(kDay1, 10, 0, 30) + static_cast<uint32_t>(minute) * 60, 12.0f);
  }
  const auto drawn = f.PaintPlot();
  // With 400 bars on the screen, the half width drops to 0, so no candle has a body.
  ASSERT_EQ(f.chart->GetTimeAxis().GetBarHalfWidth(60), 0);
  EXPECT_TRUE(RendererFixture::Of(drawn, CDrawCall::Rectangle).empty());
  const auto pixels = RendererFixture::Of(drawn, CDrawCall::Pixel);
  const auto wicks = RendererFixture::Of(drawn, CDrawCall::Line);
  // Odd minutes hold one trade: high = low, one pixel each (minute 399's pixel sits at the right edge).
  EXPECT_GE(pixels.size(), 199u);
  // Each bar is drawn as exactly one call, either a pixel or a wick.
  EXPECT_EQ(pixels.size() + wicks.size(), 400u);
  for (const auto& pixel : pixels) EXPECT_EQ(pixel.colour, kBlue);
}

TEST(ChartSeriesRenderer, VolumeBarsStandOnTheAxisZeroLine) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LASTVOLLOT", Style(5, 60)));
  f.Trade(At(kDay1, 10, 0, 10), 5, 100);
  f.Trade(At(kDay1, 10, 0, 20), 5, 50);
  f.Trade(At(kDay1, 10, 1, 10), 5, 30);
  const auto lines = RendererFixture::Of(f.PaintPlot(), CDrawCall::Line);
  ASSERT_EQ(lines.size(), 2u);
  const int x = f.X(At(kDay1, 10, 0, 0));
  // The two 10:00 trades sum to 100 + 50 = 150, and the bar rises from the axis's zero line to
  // that sum.
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{x, f.Y(0)}, {x, f.Y(150)}}));
  EXPECT_NE(f.Y(0), f.plot.bottom);  // the zero line, not the pane bottom
}

TEST(ChartSeriesRenderer, LineOfOnePointIsAPixelAndEntersFromTheLeft) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(2, 0)));
  f.Trade(At(kDay1, 10, 0, 0), 5);
  auto drawn = f.PaintPlot();
  // A line through a single point is drawn as one pixel rather than a polyline.
  ASSERT_EQ(RendererFixture::Of(drawn, CDrawCall::Pixel).size(), 1u);
  EXPECT_TRUE(RendererFixture::Of(drawn, CDrawCall::Polyline).empty());

  for (int minute = 1; minute <= 10; ++minute) f.Trade(At(kDay1, 10, minute, 0), 5.0f + minute);
  const int total = f.chart->GetTimeAxis().GetTotal();
  f.chart->SetVisibleRange(150, total);  // the last two and a half minutes
  drawn = f.PaintPlot();
  const auto lines = RendererFixture::Of(drawn, CDrawCall::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  // 10:08, 10:09 and 10:10 are inside; 10:07 comes in from the left.
  ASSERT_EQ(lines[0].points.size(), 4u);
  // The first vertex, at 10:07, lies left of the plot, so the line enters the plot from its left
  // edge.
  EXPECT_LT(lines[0].points[0].x, 0);
  EXPECT_EQ(lines[0].points[3], (POINT{f.X(At(kDay1, 10, 10, 0)), f.Y(15)}));
}

TEST(ChartSeriesRenderer, BoxesAndPlainHistogram) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(1, 0)));
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LASTVOLLOT", Style(5, 0, CChartValueAxis::kLeft)));
  f.Trade(At(kDay1, 10, 0, 0), 5, 10);
  f.Trade(At(kDay1, 10, 1, 0), 6, 20);
  const auto drawn = f.PaintPlot();
  const auto boxes = RendererFixture::Of(drawn, CDrawCall::Rectangle);
  ASSERT_EQ(boxes.size(), 2u);
  const int x = f.X(At(kDay1, 10, 1, 0));
  const int y = f.Y(6);
  // A box is a 2-by-2 square centred on the point: x − 1 to x + 1 and y − 1 to y + 1.
  EXPECT_EQ(boxes[1].rect, (RECT{x - 1, y - 1, x + 1, y + 1}));
  const auto lines = RendererFixture::Of(drawn, CDrawCall::Line);
  ASSERT_EQ(lines.size(), 2u);
  // The plain histogram rises from the plot bottom, unlike the minute volume bars, which stand on
  // the zero line.
  EXPECT_EQ(lines[1].points[0], (POINT{x, f.plot.bottom}));
  EXPECT_EQ(lines[1].points[1], (POINT{x, f.pane().GetAxis(CChartValueAxis::kLeft)->ValueToY(20)}));
}

TEST(ChartSeriesRenderer, OnlyBarsOnScreenAreDrawnWhateverTheSeriesLength) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(4, 60)));
  for (int minute = 0; minute < 500; ++minute) f.Trade(At(kDay1, 10, 0, 0) + static_cast<uint32_t>(minute) * 60, 10.0f + minute % 5);
  f.chart->SetVisibleRange(600, f.chart->GetTimeAxis().GetTotal());  // the last ten minutes
  const auto drawn = f.PaintPlot();
  const auto wicks = RendererFixture::Of(drawn, CDrawCall::Line);
  const auto pixels = RendererFixture::Of(drawn, CDrawCall::Pixel);
  // Ten visible minutes give between 10 and 22 wicks or pixels, far below the 500 bars held.
  EXPECT_LE(wicks.size() + pixels.size(), 22u);
  EXPECT_GE(wicks.size() + pixels.size(), 10u);
}

TEST(ChartSeriesRenderer, ValueRangeTakesInTheFirstDrawnBar) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(4, 60)));
  f.Trade(At(kDay1, 10, 0, 5), 100);
  // The 10:00 bar runs from 100 down to 90, and every later minute trades at 95.
  f.Trade(At(kDay1, 10, 0, 50), 90);  // the 10:00 bar reaches down to 90
  for (int minute = 1; minute < 10; ++minute) f.Trade(At(kDay1, 10, minute, 5), 95);
  // The window starts inside the 10:00 bar, after its low.
  const int position = f.chart->GetTimeAxis().PositionOf(At(kDay1, 10, 0, 55), false);
  f.chart->SetVisibleRange(f.chart->GetTimeAxis().GetTotal() - position, f.chart->GetTimeAxis().GetTotal());
  EXPECT_EQ(f.axis().GetMin(), 90);
  EXPECT_EQ(f.axis().GetMax(), 100);
}

TEST(ChartSeriesRenderer, RendererWithoutAxisDrawsNothingAndWidensNothing) {
  RendererFixture f;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", Style(2, 0)));
  // Straight into the pane: no left axis is made for it.
  f.pane().AddRenderer(f.series, 1, Style(5, 60, CChartValueAxis::kLeft));
  f.Trade(At(kDay1, 10, 0, 0), 5, 10);
  f.Trade(At(kDay1, 10, 1, 0), 6, 20);
  const auto drawn = f.PaintPlot();
  EXPECT_EQ(RendererFixture::Of(drawn, CDrawCall::Polyline).size(), 1u);
  // The histogram has no axis, so it draws no lines.
  EXPECT_TRUE(RendererFixture::Of(drawn, CDrawCall::Line).empty());
  // Its volume of 20 does not widen the right axis either; the maximum stays at the price 6.
  EXPECT_EQ(f.axis().GetMax(), 6);
}

TEST(ChartSeriesRenderer, PeriodRegisteredIsExactlyThePeriodRemoved) {
  RendererFixture f;
  CChartTimeAxis& axis = f.chart->GetTimeAxis();
  {
    // Making candles registers their period of 60 with the time axis and an accumulator on the
    // price field.
    CChartSeriesRenderer candles(&f.pane(), f.chart.get(), f.series, 0, Style(4, 60));
    EXPECT_EQ(axis.GetBasePeriod(), 60);
    EXPECT_NE(f.series->GetField(0)->GetAccumulator(&candles), nullptr);
    {
      // Boxes take no period, so they must not take the candles' away either.
      CChartSeriesRenderer boxes(&f.pane(), f.chart.get(), f.series, 0, Style(1, 60));
      EXPECT_EQ(f.series->GetField(0)->GetAccumulator(&boxes), nullptr);
    }
    // When the boxes are destroyed, the candles' period is still in place.
    EXPECT_EQ(axis.GetBasePeriod(), 60);
    // A new period replaces the old one on both the time axis and the accumulator.
    candles.SetStyle(Style(4, 300));
    EXPECT_EQ(axis.GetBasePeriod(), 300);
    EXPECT_EQ(f.series->GetField(0)->GetAccumulator(&candles)->GetPeriod(), 300);
    // A line has no period, so the base period falls back to 1 and the accumulator is gone.
    candles.SetStyle(Style(2, 0));
    EXPECT_EQ(axis.GetBasePeriod(), 1);
    EXPECT_EQ(f.series->GetField(0)->GetAccumulator(&candles), nullptr);
    candles.SetStyle(Style(5, 60));
  }
  // Destroying the renderer after its last change, to minute volume bars, removes what it
  // registered, and the base period goes back to 1.
  EXPECT_EQ(axis.GetBasePeriod(), 1);
}

TEST(ChartSeriesRenderer, MarkerCarriesTheLastValueDecimalsAndColour) {
  RendererFixture f;
  CChartRendererStyle style = Style(4, 60);
  style.markerDecimals = 3;
  ASSERT_TRUE(f.chart->AddRenderer(L"S", 0, L"I_LAST", style));
  const CChartSeriesRenderer& renderer = *f.pane().GetRenderers().begin()->second;
  CChartPriceMarker marker{};
  // With no trade yet there is no last value, so no marker is given.
  EXPECT_FALSE(renderer.GetMarker(marker));
  f.Trade(At(kDay1, 10, 0, 0), 5.5f);
  f.Trade(At(kDay1, 10, 0, 1), 0);  // missing
  ASSERT_TRUE(renderer.GetMarker(marker));
  // The marker takes 5.5, the last price that is not missing.
  EXPECT_EQ(marker.value, 5.5);
  EXPECT_EQ(marker.decimals, 3);
  EXPECT_EQ(marker.colour, kBlue);
  ASSERT_EQ(f.axis().GetMarkers().size(), 1u);  // the chart's relayout put it on the axis
}

/*
 * Checks that a chart window in a shown frame paints a two-pane chart where the chart's own layout
 * puts it, repaints live trades at a bounded rate, and zooms by dragging. The fixture builds a
 * frame holding one CChartWindow, a chart with an upper and a lower pane, and one series whose
 * last price is drawn in the upper pane and whose lot volume is drawn in the lower. It then waits
 * for the first paint. TradingMorning feeds trades through AppendPoint, and FindBar reads the
 * accumulated price bars back to find a candle to probe. Each expected pixel is placed with the
 * axes' TimeToX and ValueToY, so the tests follow the layout instead of fixed coordinates.
 */
#include "chart/view/ChartWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "tests/chart/ChartFixture.h"
#include "tests/support/wx/WxTestSupport.h"

using KvTest::At;
using KvTest::kDay1;
using KvTest::PixelAt;

namespace {

// COLORREF holds 0x00BBGGRR, so this value is pure blue; both renderers use it, so a blue pixel in
// either pane is series ink.
constexpr COLORREF kBlue = 0xFF0000;

// A shown frame whose client is one chart window, with the chart view's
// layout: candles over volume, 67 and 33 percent, a 3-pixel splitter.
class ChartWindowFixture {
 public:
  ChartWindowFixture() {
    // The frame is a top-level window owned by wx; it is not deleted here but by
    // DestroyAllTopLevels in the destructor.
    m_frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(800, 480));
    window = new CChartWindow(m_frame, wxID_ANY);
    chart = std::make_unique<CChartCtrl>(window, 3, KvTest::MoscowClock());
    auto upper = std::make_unique<CChartPane>(chart.get());
    upper->SetHeightShare(67);
    auto lower = std::make_unique<CChartPane>(chart.get());
    lower->SetHeightShare(33);
    chart->AddPane(std::move(upper), false);
    chart->AddPane(std::move(lower), false);
    chart->AddSeries(L"TRADESABC", L"ABC");
    series = chart->FindSeries(L"TRADESABC");
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LAST", L"I_LAST", true));
    series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LASTVOLLOT", L"I_LASTVOLLOT", true));
    chart->AddRenderer(L"TRADESABC", 0, L"I_LAST", CChartRendererStyle{2, 4, 60, kBlue, L"", 0, 1, 3});
    chart->AddRenderer(L"TRADESABC", 1, L"I_LASTVOLLOT", CChartRendererStyle{2, 5, 60, kBlue, L"", 1, 1, 0});
    // The chart is attached before Show, so the first paint already lays out both panes.
    window->SetChart(chart.get());
    m_frame->Show();
    // Every test starts after one real paint, so pane rectangles and the axis height come from the
    // shown size.
    KvTest::PumpUntil([this] { return window->GetPaintCount() > 0; });
  }
  ~ChartWindowFixture() {
    // The chart is detached first, so the window no longer points at the chart while the top-level
    // windows are torn down; the chart member itself is destroyed only after this body runs.
    window->SetChart(nullptr);
    KvTest::DestroyAllTopLevels();
  }

  // A trading morning: minute after minute of trades in a random walk.
  void TradingMorning(int minutes) {
    // The fixed seed gives every run the same walk, so FindBar finds the same candles each time.
    std::mt19937 random(7);
    double price = 152.40;
    for (int minute = 0; minute < minutes; ++minute) {
      // Between 2 and 7 trades fall in each minute.
      const int trades = 2 + static_cast<int>(random() % 6);
      for (int trade = 0; trade < trades; ++trade) {
        // Each trade moves the price by -0.10 to +0.10, plus a drift of 0.01 * sin(minute / 9).
        price += (static_cast<int>(random() % 21) - 10) * 0.01 + 0.001 * std::sin(minute / 9.0) * 10;
        // Offsets of trade * 50 / trades + 1 keep each trade within seconds 1 to 50 of its minute;
        // for 4 trades they are 1, 13, 26 and 38.
        const auto time = At(kDay1, 10, 0, 0) + static_cast<uint32_t>(minute * 60 + trade * 50 / trades + 1);
        chart->AppendPoint(L"TRADESABC", time, {static_cast<float>(price), static_cast<float>(1 + random() % 40)});
      }
    }
  }

  CChartWindow* window = nullptr;
  std::unique_ptr<CChartCtrl> chart;
  CChartSeriesData* series = nullptr;

 private:
  wxFrame* m_frame = nullptr;
};

// Where a bar's candle or volume line lies, from the chart's own layout.
struct BarProbe {
  int x;
  int w;
  const CChartPriceBar* bar;
};

// Walks the price bars from the newest backwards, skipping the last two, and returns the first one
// whose close moved more than 0.05 from its open in the asked direction. A null bar means none was
// found. It needs at least two bars.
BarProbe FindBar(CChartCtrl& chart, CChartSeriesData& series, bool falling) {
  const CChartPane& pane = *chart.GetPane(0);
  // Bars are accumulated per renderer, so the bars are taken for the upper pane's renderer, which
  // draws I_LAST.
  const CChartSeriesRenderer* renderer = pane.GetRenderers().begin()->second.get();
  const auto& bars = series.GetField(0)->GetAccumulator(renderer)->GetPriceBars();
  CChartTimeAxis& axis = chart.GetTimeAxis();
  for (auto it = bars.rbegin() + 2; it != bars.rend(); ++it) {
    const bool fell = it->close < it->open - 0.05f;
    const bool rose = it->close > it->open + 0.05f;
    if ((falling && fell) || (!falling && rose)) {
      // x is the bar's start as the time axis places it, and w is the half width of a 60-second
      // bar.
      return BarProbe{axis.TimeToX(it->start), axis.GetBarHalfWidth(60), &*it};
    }
  }
  return BarProbe{0, 0, nullptr};
}

}  // namespace

TEST(ChartWindow, PaintsCandlesAndVolumeWhereTheLayoutSays) {
  ChartWindowFixture f;
  f.TradingMorning(150);
  const int total = f.chart->GetTimeAxis().GetTotal();
  // Showing a span narrower than the whole morning widens each candle enough for the width checked
  // below.
  f.chart->SetVisibleRange(80 * 60, total);
  f.window->Invalidate();
  const wxImage image = f.window->RenderChart().ConvertToImage();
  ASSERT_GT(image.GetWidth(), 300);

  // The axis strip's height comes from the real font.
  const int height = image.GetHeight();
  const int axisHeight = f.chart->GetTimeAxis().GetHeight();
  EXPECT_GE(axisHeight, 12);
  const RECT upper = f.chart->GetPane(0)->GetRect();
  const RECT lower = f.chart->GetPane(1)->GetRect();
  // The upper pane gets 67 percent of what remains after the 3-pixel splitter and the axis strip,
  // truncated; with a height of 440 and an axis of 16, that is int(421 * 0.67) = 282.
  EXPECT_EQ(upper.bottom - upper.top, static_cast<int>((height - 3 - axisHeight) * 0.67));
  // The bottom edge is exclusive, so the splitter's first row is the pane's bottom.
  EXPECT_EQ(PixelAt(image, 2, upper.bottom), CChartCtrl::kButtonFace);  // the splitter
  const int axisTop = height - axisHeight;
  EXPECT_EQ(PixelAt(image, 20, axisTop), 0u);  // the time axis line

  const CChartValueAxis& prices = *f.chart->GetPane(0)->GetAxis(2);
  const BarProbe fell = FindBar(*f.chart, *f.series, true);
  ASSERT_NE(fell.bar, nullptr);
  ASSERT_GE(fell.w, 2);
  const int yOpen = prices.ValueToY(fell.bar->open);
  const int yClose = prices.ValueToY(fell.bar->close);
  // One pixel right of the centre, halfway between open and close, lies inside the body, away from
  // its outline.
  EXPECT_EQ(PixelAt(image, fell.x + 1, (yOpen + yClose) / 2), kBlue) << "a falling candle is filled";
  EXPECT_EQ(PixelAt(image, fell.x - fell.w, yOpen), kBlue);
  EXPECT_NE(PixelAt(image, fell.x - fell.w - 1, (yOpen + yClose) / 2), kBlue);

  const BarProbe rose = FindBar(*f.chart, *f.series, false);
  ASSERT_NE(rose.bar, nullptr);
  const int yTop = prices.ValueToY(rose.bar->close);
  const int yBottom = prices.ValueToY(rose.bar->open);
  // A body more than 2 pixels tall has a midpoint that lies off the top and bottom outline.
  ASSERT_GT(yBottom - yTop, 2);
  EXPECT_EQ(PixelAt(image, rose.x - rose.w, (yTop + yBottom) / 2), kBlue) << "outline";
  EXPECT_EQ(PixelAt(image, rose.x - rose.w + 1, (yTop + yBottom) / 2), 0xFFFFFFu) << "a rising candle is hollow";

  // Its volume stands in the lower pane from the bottom up to the bar's sum.
  const CChartValueAxis& volumes = *f.chart->GetPane(1)->GetAxis(2);
  const CChartSeriesRenderer* volumeRenderer = f.chart->GetPane(1)->GetRenderers().begin()->second.get();
  const auto& volumeBars = f.series->GetField(1)->GetAccumulator(volumeRenderer)->GetVolumeBars();
  // The volume bar is matched to the candle by its start time.
  const auto volume = std::find_if(volumeBars.begin(), volumeBars.end(),
                                   [&](const CChartVolumeBar& bar) { return bar.start == rose.bar->start; });
  ASSERT_NE(volume, volumeBars.end());
  const int yVolume = volumes.ValueToY(static_cast<double>(volume->sum));
  // The pixels are probed only when the volume bar rises more than a pixel above the pane's
  // bottom; otherwise yVolume + 1 would fall at or below the bottom.
  if (yVolume < lower.bottom - 1) {
    EXPECT_EQ(PixelAt(image, rose.x, lower.bottom - 1), kBlue);
    EXPECT_EQ(PixelAt(image, rose.x, yVolume + 1), kBlue);
    EXPECT_NE(PixelAt(image, rose.x, yVolume - 1), kBlue);
  }

  // The price marker: a blue box on the right axis at the last price.
  double last = 0;
  ASSERT_TRUE(f.series->GetField(0)->GetLastValue(f.chart->GetPane(0)->GetRenderers().begin()->second.get(), last));
  // The marker sits on the right axis, so 2 pixels in from the image's right edge at the last
  // price's height lies in its blue fill.
  EXPECT_EQ(PixelAt(image, image.GetWidth() - 2, prices.ValueToY(last)), kBlue);

  KvTest::SaveBitmapScreenshot(f.window->Snapshot(), "chart_window");
}

TEST(ChartWindow, LiveTradesRepaintAtABoundedRate) {
  ChartWindowFixture f;
  f.TradingMorning(30);
  KvTest::PumpUntil([&] { return f.window->GetRenderCount() > 0; });
  const int rendersBefore = f.window->GetRenderCount();
  const auto bars = f.series->GetField(0)->GetValues().size();
  const auto start = std::chrono::steady_clock::now();
  // All 50 trades fall in the last minute of the 30 fed, 10:29:59. Each trade is appended,
  // invalidated and yielded on, so without throttling each could trigger its own repaint.
  for (int trade = 0; trade < 50; ++trade) {
    f.chart->AppendPoint(L"TRADESABC", At(kDay1, 10, 29, 59), {152.0f + trade * 0.01f, 1});
    f.window->Invalidate();
    wxYield();
  }
  // The first repaint must come however slow the machine; the rate is then judged over what elapsed.
  EXPECT_TRUE(KvTest::PumpUntil([&] { return f.window->GetRenderCount() > rendersBefore; }));
  KvTest::PumpFor(250);
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const int renders = f.window->GetRenderCount() - rendersBefore;
  EXPECT_GE(renders, 1);
  // With 400 ms elapsed and a 100 ms interval, at most 6 renders pass.
  EXPECT_LE(renders, elapsedMs / CChartWindow::kRepaintIntervalMs + 2) << elapsedMs << " ms";
  // Every trade is kept as a value, whether or not a repaint showed it.
  EXPECT_EQ(f.series->GetField(0)->GetValues().size(), bars + 50);
}

TEST(ChartWindow, DragToZoomShowsAnInvertedBandAndZooms) {
  ChartWindowFixture f;
  f.TradingMorning(60);
  // Rendering once lays out the panes before the mouse events are hit-tested against them.
  f.window->RenderChart();
  int total = 0;
  int visible = 0;
  int end = 0;
  f.chart->GetVisibleRange(total, visible, end);
  // Events go straight to the window's handler at y = 20, inside the upper pane.
  auto send = [&](wxEventType type, int x) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, 20));
    event.SetEventObject(f.window);
    f.window->ProcessWindowEvent(event);
  };
  send(wxEVT_MOTION, 100);
  send(wxEVT_LEFT_DOWN, 100);
  send(wxEVT_MOTION, 300);
  ASSERT_TRUE(f.chart->IsSelecting());
  // Snapshot shows what the window holds, band included, while RenderChart paints the chart alone
  // for comparison.
  const wxImage band = f.window->Snapshot().ConvertToImage();
  const wxImage plain = f.window->RenderChart().ConvertToImage();
  // Inside the band every pixel is the inverse of the painted chart; outside it is untouched.
  EXPECT_EQ(PixelAt(band, 200, 3), 0xFFFFFFu ^ PixelAt(plain, 200, 3));
  EXPECT_EQ(PixelAt(band, 299, 3), 0xFFFFFFu ^ PixelAt(plain, 299, 3));
  // The band spans x from 100 to 300, with its right end between 299 and 301.
  EXPECT_EQ(PixelAt(band, 301, 3), PixelAt(plain, 301, 3));
  send(wxEVT_LEFT_UP, 300);
  int newVisible = 0;
  f.chart->GetVisibleRange(total, newVisible, end);
  EXPECT_LT(newVisible, visible);
  EXPECT_FALSE(f.chart->IsSelecting());
}

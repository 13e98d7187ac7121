// A repaint must cost with what is visible, not with the length of the
// series: a window of 500 minute bars painted out of 500 and out of 100,000,
// on a canvas that draws nothing (the chart's own work) and, with a display,
// into a bitmap through wx with anti-aliasing off. And a live trade that
// lands in the last bar: appended, laid out and painted, without rebuilding
// the bars. Own main: the wx runs need a wx application.

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "chart/ChartCtrl.h"
#include "chart/view/WxCanvas.h"
#include "platform/FixedMetricsCanvas.h"

namespace {

constexpr uint32_t kFirstDay = 1796418000;  // local midnight of a day in UTC+3
const RECT kClient{0, 0, 800, 480};

class CNullHost : public IChartHost {
 public:
  ICanvas* GetMeasureCanvas() override { return &measure; }
  void Invalidate() override {}
  void UpdateOverlay() override {}
  void SetCursor(ChartCursor) override {}
  void CaptureMouse() override {}
  void ReleaseMouse() override {}
  CFixedMetricsCanvas measure;
};

TIME_ZONE_INFORMATION Moscow() {
  TIME_ZONE_INFORMATION zone;
  zone.Bias = -180;
  return zone;
}

// The chart view's layout with `bars` minute bars of three trades each,
// 525 bars a day, showing the last 500.
std::unique_ptr<CChartCtrl> MakeChart(CNullHost& host, int bars) {
  auto chart = std::make_unique<CChartCtrl>(&host, 3, CChartClock(Moscow(), [] { return int64_t{kFirstDay}; }));
  auto upper = std::make_unique<CChartPane>(chart.get());
  upper->SetHeightShare(67);
  auto lower = std::make_unique<CChartPane>(chart.get());
  lower->SetHeightShare(33);
  chart->AddPane(std::move(upper), false);
  chart->AddPane(std::move(lower), false);
  chart->AddSeries(L"S", L"ABC");
  CChartSeriesData* series = chart->FindSeries(L"S");
  series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LAST", L"I_LAST", true));
  series->AddField(std::make_unique<CChartSeriesField>(series, L"I_LASTVOLLOT", L"I_LASTVOLLOT", true));
  chart->AddRenderer(L"S", 0, L"I_LAST", CChartRendererStyle{2, 4, 60, 0xFF0000, L"", 0, 1, 3});
  chart->AddRenderer(L"S", 1, L"I_LASTVOLLOT", CChartRendererStyle{2, 5, 60, 0xFF0000, L"", 1, 1, 0});

  std::vector<uint32_t> times;
  std::vector<std::vector<float>> values(2);
  for (int bar = 0; bar < bars; ++bar) {
    const uint32_t start = kFirstDay + static_cast<uint32_t>(bar / 525) * 86400 + 36000 + static_cast<uint32_t>(bar % 525) * 60;
    const float price = 100.0f + static_cast<float>((bar * 7919) % 200) / 100.0f;
    for (int trade = 0; trade < 3; ++trade) {
      times.push_back(start + static_cast<uint32_t>(trade) * 20);
      values[0].push_back(price + static_cast<float>(trade) * 0.01f);
      values[1].push_back(static_cast<float>(1 + trade));
    }
  }
  chart->MergeSeriesData(series, times, values, 2);
  int total = 0;
  int visible = 0;
  int end = 0;
  chart->GetVisibleRange(total, visible, end);
  chart->SetVisibleRange(500 * 60, total);
  return chart;
}

void PaintNull(benchmark::State& state) {
  CNullHost host;
  auto chart = MakeChart(host, static_cast<int>(state.range(0)));
  CFixedMetricsCanvas canvas;
  for (auto _ : state) chart->Paint(canvas, kClient);
  state.counters["calls/paint"] = static_cast<double>(canvas.GetCallCount()) / static_cast<double>(state.iterations());
}

void PaintWx(benchmark::State& state) {
  CNullHost host;
  auto chart = MakeChart(host, static_cast<int>(state.range(0)));
  wxBitmap bitmap(kClient.right, kClient.bottom, 24);
  wxMemoryDC dc(bitmap);
  CWxCanvas canvas(dc);
  for (auto _ : state) chart->Paint(canvas, kClient);
}

// A trade in the last bar: appended, laid out and painted.
void LiveTradeNull(benchmark::State& state) {
  CNullHost host;
  const int bars = static_cast<int>(state.range(0));
  auto chart = MakeChart(host, bars);
  CChartSeriesData* series = chart->FindSeries(L"S");
  const CChartSeriesRenderer* candles = chart->GetPane(0)->GetRenderers().begin()->second.get();
  const CChartFieldAccumulator* accumulator = series->GetField(0)->GetAccumulator(candles);
  const size_t barsBefore = accumulator->GetBarCount();
  const uint32_t lastTime = series->GetTimes().back();
  CFixedMetricsCanvas canvas;
  float price = 100.5f;
  for (auto _ : state) {
    price = price > 101.5f ? 100.5f : price + 0.01f;
    chart->AppendPoint(L"S", lastTime, {price, 1});
    chart->Paint(canvas, kClient);
  }
  if (accumulator->GetBarCount() != barsBefore) state.SkipWithError("a trade in the last bar made a new bar");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int bars : {500, 100000}) {
    benchmark::RegisterBenchmark("PaintNullCanvas", PaintNull)->Arg(bars)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LiveTradeNullCanvas", LiveTradeNull)->Arg(bars)->Unit(benchmark::kMicrosecond);
  }
  bool wxStarted = false;
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxStarted = wxEntryStart(wxArgc, wxArgv) && wxTheApp->CallOnInit();
  }
  if (wxStarted) {
    for (int bars : {500, 100000}) {
      benchmark::RegisterBenchmark("PaintWxBitmap", PaintWx)->Arg(bars)->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (wxStarted) wxEntryCleanup();
  return 0;
}

// The chart fed by the server: history bars and live trade rows with any
// times, texts and numbers (infinities, not-a-numbers, huge values), mixed
// with zooming, scrolling, drag-to-zoom, retargeting and painting at any
// window size. Nothing may crash, hang or trip a sanitizer.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chart/view/ChartViewModel.h"
#include "foundation/ConfigNode.h"
#include "platform/FixedMetricsCanvas.h"
// The chart tests' scripted surroundings serve here as they are.
#include "tests/chart/view/ScriptedChartServices.h"

namespace {

// Reads the fuzz input front to back; past its end every byte reads as 0, so a short input never
// reads out of bounds, and the main loop stops once Empty is true.
class CBytes {
 public:
  CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_at >= m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  template <typename T>
  T Raw() {
    T value{};
    uint8_t bytes[sizeof(T)] = {};
    for (auto& byte : bytes) byte = Byte();
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
  // Zero bytes stay inside the text, so names and dates may hold embedded zeros.
  std::string Text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// A host whose calls do nothing; only measuring goes through a fixed-metrics canvas.
class CHost : public IChartHost {
 public:
  ICanvas* GetMeasureCanvas() override { return &m_measure; }
  void Invalidate() override {}
  void UpdateOverlay() override {}
  void SetCursor(ChartCursor) override {}
  void CaptureMouse() override {}
  void ReleaseMouse() override {}

 private:
  CFixedMetricsCanvas m_measure;
};

TIME_ZONE_INFORMATION Moscow() {
  TIME_ZONE_INFORMATION zone;
  zone.Bias = -180;
  return zone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBytes bytes(data, size);
  CHost host;
  KvTest::CScriptedServices services;
  services.priceStep = 0.01;
  // The model's clock always returns this constant, so the same input replays the same way.
  constexpr int64_t kNow = 1796418000 + 19 * 3600;
  CChartViewModel model(services, &host, CChartClock(Moscow(), [] { return kNow; }));
  // Case 1 sends rows for table TRADES_M1 named "A", the same market and short name restored here.
  auto node = CConfigNode::Create("graph");
  node->SetAttribute("market", std::string_view("M1"));
  node->SetAttribute("shortname", std::string_view("A"));
  model.RestoreState(*node);
  CFixedMetricsCanvas canvas;

  while (!bytes.Empty()) {
    // Each step takes one byte to choose among eight actions, which then take a varying number of
    // further bytes.
    switch (bytes.Byte() % 8) {
      case 0: {  // a history reply
        // Up to seven bars. Each time is kNow minus three days plus the raw value mod six days, so
        // it lies within three days either side of kNow; a raw 0 gives kNow - 259200.
        std::vector<CHistoryBar> bars(bytes.Byte() % 8);
        for (auto& bar : bars) {
          bar = {bytes.Raw<uint32_t>(), static_cast<uint32_t>(kNow - 86400 * 3 + bytes.Raw<uint32_t>() % (86400 * 6)),
                 bytes.Raw<double>(), bytes.Raw<double>(), bytes.Raw<double>(), bytes.Raw<double>(),
                 bytes.Raw<uint32_t>()};
        }
        // Answers the model's latest request when there is one. Otherwise it uses a default
        // request. A two-byte user text may be put into it.
        CHistoryRequest request = services.requests.empty() ? CHistoryRequest() : services.requests.back();
        if (bytes.Byte() & 1) request.m_userText = bytes.Text(2);
        model.OnHistoryData(request, bars.data(), bars.size());
        if (bytes.Byte() & 1) model.OnHistoryComplete(request);
        break;
      }
      case 1: {  // a live trade row
        // The name is either "A" or one arbitrary byte.
        const std::string name = (bytes.Byte() & 1) ? "A" : bytes.Text(1);
        // Times of 0–9 bytes and dates of 0–11 bytes, mostly unparsable.
        const std::string time = bytes.Text(bytes.Byte() % 10);
        const std::string date = bytes.Text(bytes.Byte() % 12);
        KvTest::CTradeRow row(name, date, time, bytes.Raw<double>(), 0);
        if (bytes.Byte() & 1) row.numbers["I_LASTVOLLOT"] = bytes.Raw<double>();
        else row.numbers.erase("I_LASTVOLLOT");
        model.OnRowData("TRADES_M1", row, bytes.Byte() & 1);
        break;
      }
      case 2: {
        const uint8_t which = bytes.Byte() % 3;
        if (which == 0) model.ZoomOut();
        else if (which == 1) model.ZoomIn();
        else model.ShowAll();
        break;
      }
      case 3: {
        // Scroll codes 0–9 with any 32-bit position.
        const int code = bytes.Byte() % 10;
        model.OnHScroll(code, bytes.Raw<int32_t>());
        CChartViewModel::ScrollInfo info{};
        model.GetScrollInfo(info);
        break;
      }
      case 4:
        if (CChartCtrl* chart = model.GetChart()) {
          // Widths of 0–1020 and heights of 0–510, zero-sized windows included.
          const RECT client{0, 0, static_cast<LONG>(bytes.Byte()) * 4, static_cast<LONG>(bytes.Byte()) * 2};
          chart->Paint(canvas, client);
        }
        break;
      case 5:
        if (CChartCtrl* chart = model.GetChart()) {
          // Signed 16-bit points, negatives included, replayed as a full drag-to-zoom gesture.
          const POINT from{bytes.Raw<int16_t>(), bytes.Raw<int16_t>()};
          const POINT to{bytes.Raw<int16_t>(), bytes.Raw<int16_t>()};
          chart->OnMouseMove(from);
          chart->OnLButtonDown(from);
          chart->OnMouseMove(to);
          chart->OnLButtonUp(to);
          if (bytes.Byte() & 1) chart->ScrollForward();
          else chart->ScrollBack();
        }
        break;
      case 6:
        // Any price step, including zero, negative or NaN.
        services.priceStep = bytes.Raw<double>();
        if (bytes.Byte() & 1) model.OnOffline();
        model.Refresh();
        break;
      case 7:
        // A short name of 0–2 bytes retargets the model.
        node->SetAttribute("shortname", std::string_view(bytes.Text(bytes.Byte() % 3)));
        model.RestoreState(*node);
        break;
    }
  }
  return 0;
}

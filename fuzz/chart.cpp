// The chart fed by the server: history bars and live trade rows with any
// times, texts and numbers (infinities, not-a-numbers, huge values), mixed
// with zooming, scrolling, drag-to-zoom, retargeting and painting at any
// window size. Nothing may crash, hang or trip a sanitizer.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chart/ChartViewModel.h"
#include "foundation/ConfigNode.h"
#include "platform/FixedMetricsCanvas.h"

namespace {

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

class CServices : public IChartViewServices {
 public:
  std::string FindTable(const std::string& market, int kind) override {
    return market.empty() ? std::string() : market + static_cast<char>('0' + kind);
  }
  bool IsOnline() override { return true; }
  void Subscribe(const std::string&, const std::string&) override {}
  void Unsubscribe(const std::string&, const std::string&) override {}
  void FollowTable(const std::string&) override {}
  void UnfollowTables() override {}
  void EnableUpdates() override {}
  uint32_t RequestHistory(const CChartHistoryRequest& request) override {
    last = request;
    return 1;
  }
  void CancelHistory() override {}
  std::optional<double> FindPriceStep(const std::string&, const std::string&) override { return step; }
  std::wstring FindMarketName(const std::string&) override { return L"M"; }

  CChartHistoryRequest last;
  double step = 0.01;
};

class CRow : public IChartTradeRow {
 public:
  std::optional<std::string> GetText(const std::string& column) const override {
    const auto found = texts.find(column);
    return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  std::optional<double> GetNumber(const std::string& column) const override {
    const auto found = numbers.find(column);
    return found == numbers.end() ? std::nullopt : std::optional<double>(found->second);
  }
  std::map<std::string, std::string> texts;
  std::map<std::string, double> numbers;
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
  CServices services;
  constexpr int64_t kNow = 1796418000 + 19 * 3600;
  CChartViewModel model(services, &host, CChartClock(Moscow(), [] { return kNow; }));
  auto node = CConfigNode::Create("graph");
  node->SetAttribute("market", std::string_view("M"));
  node->SetAttribute("shortname", std::string_view("A"));
  model.RestoreState(*node);
  CFixedMetricsCanvas canvas;

  while (!bytes.Empty()) {
    switch (bytes.Byte() % 8) {
      case 0: {  // a history reply
        std::vector<CChartHistoryBar> bars(bytes.Byte() % 8);
        for (auto& bar : bars) {
          bar = {bytes.Raw<uint32_t>(), static_cast<uint32_t>(kNow - 86400 * 3 + bytes.Raw<uint32_t>() % (86400 * 6)),
                 bytes.Raw<double>(), bytes.Raw<double>(), bytes.Raw<double>(), bytes.Raw<double>(),
                 bytes.Raw<uint32_t>()};
        }
        CChartHistoryRequest request = services.last;
        if (bytes.Byte() & 1) request.requesterText = bytes.Text(2);
        model.OnHistoryData(request, bars.data(), bars.size());
        if (bytes.Byte() & 1) model.OnHistoryComplete(request);
        break;
      }
      case 1: {  // a live trade row
        CRow row;
        row.texts["I_NAME"] = (bytes.Byte() & 1) ? "A" : bytes.Text(1);
        row.texts["I_TIME"] = bytes.Text(bytes.Byte() % 10);
        row.texts["I_DATE"] = bytes.Text(bytes.Byte() % 12);
        row.numbers["I_LAST"] = bytes.Raw<double>();
        if (bytes.Byte() & 1) row.numbers["I_LASTVOLLOT"] = bytes.Raw<double>();
        model.OnRowData("M2", row, bytes.Byte() & 1);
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
        const int code = bytes.Byte() % 10;
        model.OnHScroll(code, bytes.Raw<int32_t>());
        CChartViewModel::ScrollInfo info{};
        model.GetScrollInfo(info);
        break;
      }
      case 4:
        if (CChartCtrl* chart = model.GetChart()) {
          const RECT client{0, 0, static_cast<LONG>(bytes.Byte()) * 4, static_cast<LONG>(bytes.Byte()) * 2};
          chart->Paint(canvas, client);
        }
        break;
      case 5:
        if (CChartCtrl* chart = model.GetChart()) {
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
        services.step = bytes.Raw<double>();
        if (bytes.Byte() & 1) model.OnOffline();
        model.Refresh();
        break;
      case 7:
        node->SetAttribute("shortname", std::string_view(bytes.Text(bytes.Byte() % 3)));
        model.RestoreState(*node);
        break;
    }
  }
  return 0;
}

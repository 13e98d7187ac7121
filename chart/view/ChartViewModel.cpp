#include "chart/view/ChartViewModel.h"

#include <algorithm>
#include <cmath>

#include "foundation/ConfigNode.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"

namespace {

constexpr double kUpperShare = 67;
constexpr double kLowerShare = 33;
constexpr COLORREF kSeriesColour = 0xFF0000;
constexpr int kBarPeriod = 60;
constexpr int kPriceMarkerDecimals = 3;
// Zoom factors of the zoom-out and zoom-in buttons.
constexpr double kZoomOut = 1.44;
constexpr double kZoomIn = 0.7142857142857143;

CChartRendererStyle Renderer(int style, int sideFlag, int markerDecimals) {
  return CChartRendererStyle{CChartValueAxis::kRight, style, kBarPeriod, kSeriesColour, L"", sideFlag,
                             CChartRendererStyle::kAdd, markerDecimals};
}

int ReadNumber(const std::string& text, size_t at, size_t length) {
  return Platform::ParseInt32(std::string_view(text).substr(at, length));
}

}  // namespace

int PriceStepDecimals(double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  // The fewest decimals at which the step is a whole number: 0.25 needs 2,
  // where a logarithm would give 1; 0.01 gives 2 even when log10 is a hair off.
  double scaled = step;
  for (int decimals = 0; decimals <= 10; ++decimals) {
    if (std::fabs(scaled - std::round(scaled)) <= 1e-7 * std::max(1.0, scaled)) return decimals;
    scaled *= 10;
  }
  return 10;
}

CChartViewModel::CChartViewModel(IChartViewServices& services, IChartHost* host, CChartClock clock)
    : m_services(services), m_host(host), m_clock(std::move(clock)) {}

CChartViewModel::~CChartViewModel() { Release(); }

void CChartViewModel::Release() {
  m_services.CancelHistory();
  m_services.UnfollowTables();
  // Only this view's own hold: another chart or the order book may follow the same instrument.
  if (m_subscribed) m_services.Unsubscribe(m_tradeTable, m_shortName);
  m_subscribed = false;
  m_pending.clear();
  m_takenSecond = 0;
  m_takenKeys.clear();
  m_unfoldedFrom = 0;
  m_chart.reset();
}

std::unique_ptr<CConfigNode> CChartViewModel::SaveState() const {
  auto node = CConfigNode::Create(kNodeName);
  node->SetAttribute(kMarketAttribute, std::string_view(m_market));
  node->SetAttribute(kShortNameAttribute, std::string_view(m_shortName));
  return node;
}

void CChartViewModel::RestoreState(const CConfigNode& node) {
  Release();
  m_market = node.GetAttribute(kMarketAttribute);
  m_shortName = node.GetAttribute(kShortNameAttribute);
  m_tradeTable.clear();
  m_seriesId.clear();
  if (m_market.empty() || m_shortName.empty()) return;

  m_tradeTable = m_services.FindTable(m_market, IChartViewServices::kTradeTable);
  m_seriesId = Platform::Cp1251ToWide(m_tradeTable + m_shortName);
  m_services.FollowTable(m_tradeTable);
  if (m_services.IsOnline()) {
    m_services.Subscribe(m_tradeTable, m_shortName);
    m_subscribed = true;
  }
  BuildChart();
  // A chart opened on line would show three decimals whatever the price step
  // until the connection came back; the step known now sets them at once.
  if (const std::optional<double> step = m_services.FindPriceStep(m_market, m_shortName)) SetMarkerDecimals(*step);

  const auto today = static_cast<uint32_t>(m_clock.GetDayStart(m_clock.Now()));
  CChartSeriesData* series = m_chart->FindSeries(m_seriesId);
  if (series->GetWindowFrom() == 0 || series->GetWindowFrom() > today) {
    const uint32_t previousStart = series->GetWindowFrom();
    series->SetWindowFrom(today);
    series->SetWindowTo(previousStart);
    RequestHistoryFrom(today, previousStart);
  }
  m_chart->Relayout();
  Repaint();
}

void CChartViewModel::BuildChart() {
  m_chart = std::make_unique<CChartCtrl>(m_host, kSplitterHeight, m_clock);
  for (double share : {kUpperShare, kLowerShare}) {
    auto pane = std::make_unique<CChartPane>(m_chart.get());
    pane->SetHeightShare(share);
    pane->AddValueAxis(CChartValueAxis(m_chart.get(), CChartValueAxis::kRight, 0, 0, 20, 5));
    m_chart->AddPane(std::move(pane), false);
  }
  m_chart->AddSeries(m_seriesId, Platform::Cp1251ToWide(m_shortName));
  CChartSeriesData* series = m_chart->FindSeries(m_seriesId);
  for (const char* field : {kPriceField, kVolumeField}) {
    const std::wstring name = Platform::Cp1251ToWide(field);
    series->AddField(std::make_unique<CChartSeriesField>(series, name, name, true));
  }
  m_chart->AddRenderer(m_seriesId, 0, Platform::Cp1251ToWide(kPriceField),
                       Renderer(CChartRendererStyle::kCandles, 0, kPriceMarkerDecimals));
  m_chart->AddRenderer(m_seriesId, 1, Platform::Cp1251ToWide(kVolumeField),
                       Renderer(CChartRendererStyle::kHistogram, 1, 0));
}

void CChartViewModel::RequestHistoryFrom(uint32_t from, uint32_t previousStart) {
  CHistoryRequest request;
  request.m_kind = CHistoryRequest::kBars;
  request.m_instrument = m_shortName;
  request.m_table = m_services.FindTable(m_market, IChartViewServices::kHistoryTable);
  request.m_fields = kHistoryFields;
  request.m_fromTime = from;
  // The requester's own: the window start before the query (0 for now) and the series id.
  request.m_userValue = previousStart;
  request.m_userText = Platform::WideToCp1251(m_seriesId);
  m_services.RequestHistory(request);
}

std::wstring CChartViewModel::GetCaption() {
  return Platform::Cp1251ToWide(m_shortName) + L":" + m_services.FindMarketName(m_market);
}

void CChartViewModel::Refresh() {
  if (!m_chart) return;
  if (!m_subscribed) {
    m_services.Subscribe(m_tradeTable, m_shortName);
    m_subscribed = true;
  }
  CChartSeriesData* series = m_chart->FindSeries(m_seriesId);
  const uint32_t end = series->GetEndTime();
  const int64_t now = m_clock.Now();
  if (end != 0 && m_clock.GetDayStart(end) == m_clock.GetDayStart(now)) {
    series->SetWindowFrom(end);
    series->SetWindowTo(0);
    RequestHistoryFrom(end, 0);
  }
  m_services.EnableUpdates();
  SetMarkerDecimals(m_services.FindPriceStep(m_market, m_shortName).value_or(0));
  m_chart->Relayout();
  Repaint();
}

void CChartViewModel::SetMarkerDecimals(double priceStep) {
  CChartPane* upper = m_chart->GetPane(0);
  if (upper == nullptr || upper->GetRenderers().empty()) return;
  CChartSeriesRenderer& renderer = *upper->GetRenderers().begin()->second;
  CChartRendererStyle style = renderer.GetStyle();
  style.markerDecimals = PriceStepDecimals(priceStep);
  renderer.SetStyle(style);
}

std::optional<uint32_t> CChartViewModel::ParseTradeTime(const std::string& time, const std::string& date) {
  // HH:MM:SS and DD.MM.YYYY; shorter texts would read past their ends.
  if (time.size() < 8 || date.size() < 10) return std::nullopt;
  const int64_t t = m_clock.FromLocal(ReadNumber(date, 6, 4), ReadNumber(date, 3, 2), ReadNumber(date, 0, 2),
                                      ReadNumber(time, 0, 2), ReadNumber(time, 3, 2), ReadNumber(time, 6, 2));
  if (t < 0 || t > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(t);
}

void CChartViewModel::OnRowData(const std::string& table, const IChartTradeRow& row, bool updated) {
  // A trade changed in place is the same trade: it is in the chart already.
  if (!m_chart || updated) return;
  // Only this view's instrument in its market's trade table.
  if (table != m_tradeTable) return;
  const std::optional<std::string> name = row.GetText("I_NAME");
  if (!name || *name != m_shortName) return;
  CChartSeriesData* series = m_chart->FindSeries(m_seriesId);
  if (series == nullptr) return;
  const std::optional<std::string> time = row.GetText("I_TIME");
  const std::optional<std::string> date = row.GetText("I_DATE");
  if (!time || !date) return;
  const std::optional<uint32_t> at = ParseTradeTime(*time, *date);
  if (!at) return;
  // A trade taken before has its time: in an earlier second the series
  // refuses it below, in the last one its key tells.
  const std::optional<uint64_t> key = row.GetKey();
  if (key && *at == m_takenSecond && std::binary_search(m_takenKeys.begin(), m_takenKeys.end(), *key)) return;
  // The series' fields, as BuildChart made them.
  std::vector<float> values;
  values.reserve(2);
  bool any = false;
  for (const char* field : {kPriceField, kVolumeField}) {
    const std::optional<double> value = row.GetNumber(field);
    if (!value) return;
    values.push_back(static_cast<float>(*value));
    any = any || values.back() != 0;
  }
  if (!any || !m_chart->AppendPoint(m_seriesId, *at, values)) return;
  if (*at != m_takenSecond) {
    m_takenSecond = *at;
    m_takenKeys.clear();
  }
  if (key) m_takenKeys.insert(std::upper_bound(m_takenKeys.begin(), m_takenKeys.end(), *key), *key);
  FoldClosedBars(*series, *at);
  Repaint();
}

void CChartViewModel::FoldClosedBars(CChartSeriesData& series, uint32_t tradeTime) {
  // The floor never lies after the trade; near 1970 it may lie before 0.
  const int64_t barStart = series.GetClock().FloorToStep(tradeTime, kBarPeriod);
  if (barStart <= int64_t{m_unfoldedFrom}) return;
  series.FoldBars(m_unfoldedFrom, static_cast<uint32_t>(barStart), kBarPeriod);
  m_unfoldedFrom = static_cast<uint32_t>(barStart);
}

void CChartViewModel::OnHistoryData(const CHistoryRequest& request, const CHistoryBar* bars, size_t count) {
  // A late reply for an instrument this view no longer shows is not ours to keep.
  if (!m_chart || bars == nullptr || request.m_userText != Platform::WideToCp1251(m_seriesId)) return;
  m_pending.insert(m_pending.end(), bars, bars + count);
}

void CChartViewModel::OnHistoryComplete(const CHistoryRequest& request) {
  if (!m_chart) return;
  CChartSeriesData* series = m_chart->FindSeries(Platform::Cp1251ToWide(request.m_userText));
  if (series == nullptr) {
    m_pending.clear();
    return;
  }
  std::stable_sort(m_pending.begin(), m_pending.end(),
                   [](const CHistoryBar& a, const CHistoryBar& b) { return a.m_time < b.m_time; });
  // Four points a bar, so that the minute accumulators rebuild its open,
  // extremes, close and full volume; zero volumes count as missing.
  std::vector<uint32_t> times;
  std::vector<std::vector<float>> values(2);
  times.reserve(m_pending.size() * 4);
  for (const CHistoryBar& bar : m_pending) {
    const double prices[] = {bar.m_open, bar.m_max, bar.m_min, bar.m_last};
    // A bar the server garbled is left out rather than refusing the whole reply.
    if (!std::all_of(std::begin(prices), std::end(prices), [](double price) {
          return std::isfinite(static_cast<float>(price));
        })) {
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      times.push_back(bar.m_time);
      values[0].push_back(static_cast<float>(prices[i]));
      values[1].push_back(i == 3 ? static_cast<float>(bar.m_volume) : 0.0f);
    }
  }
  m_pending.clear();
  m_chart->MergeSeriesData(series, times, values, 2);
  Repaint();
}

void CChartViewModel::ZoomOut() {
  if (!m_chart) return;
  int total = 0;
  int visible = 0;
  int end = 0;
  m_chart->GetVisibleRange(total, visible, end);
  const int64_t wider = 1 + static_cast<int64_t>(std::trunc(kZoomOut * visible));
  m_chart->SetVisibleRange(static_cast<int>(std::min<int64_t>(total, wider)), end);
  Repaint();
}

void CChartViewModel::ZoomIn() {
  if (!m_chart) return;
  int total = 0;
  int visible = 0;
  int end = 0;
  m_chart->GetVisibleRange(total, visible, end);
  const int narrower = std::max(1, static_cast<int>(std::trunc(visible * kZoomIn)));
  m_chart->SetVisibleRange(narrower, end);
  Repaint();
}

void CChartViewModel::ShowAll() {
  if (!m_chart) return;
  const int total = m_chart->GetTimeAxis().GetTotal();
  m_chart->SetVisibleRange(total, total);
  Repaint();
}

bool CChartViewModel::GetScrollInfo(ScrollInfo& info) const {
  if (!m_chart || m_thumbTracking) return false;
  int total = 0;
  int visible = 0;
  int end = 0;
  m_chart->GetVisibleRange(total, visible, end);
  info = ScrollInfo{0, total, visible, end - visible + 1};
  return true;
}

void CChartViewModel::OnHScroll(int code, int track) {
  if (code == SB_ENDSCROLL) {
    // Every move of the bar ends so, the wheel's too, whose thumb move comes
    // with no release: the bar shows the chart's window again.
    if (m_thumbTracking) {
      m_thumbTracking = false;
      Repaint();
    }
    return;
  }
  if (!m_chart) return;
  int total = 0;
  int visible = 0;
  int end = 0;
  m_chart->GetVisibleRange(total, visible, end);
  const int line = std::max(visible / 20, 1);
  int64_t newEnd = end;
  switch (code) {
    case SB_LINELEFT: newEnd = int64_t{end} - line; break;
    case SB_LINERIGHT: newEnd = int64_t{end} + line; break;
    case SB_PAGELEFT: newEnd = int64_t{end} - visible; break;
    case SB_PAGERIGHT: newEnd = int64_t{end} + visible; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      newEnd = int64_t{track} + visible - 1;
      m_thumbTracking = code == SB_THUMBTRACK;
      break;
    case SB_RIGHT: newEnd = total; break;
    default: return;
  }
  if ((code == SB_LINERIGHT || code == SB_PAGERIGHT || code == SB_RIGHT) && end == total) return;
  m_chart->SetVisibleRange(visible, static_cast<int>(std::clamp<int64_t>(newEnd, 0, total)));
  Repaint();
}

void CChartViewModel::Repaint() {
  if (m_host != nullptr) m_host->Invalidate();
}

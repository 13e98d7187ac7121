/*
 * Lays the chart out and handles its mouse input. Paint records the client rect, aligns every
 * pane's axis margins, places the shared time axis along the bottom and stacks the panes by their
 * height shares with a splitter between each pair. The mouse handlers then use the rects from that
 * paint. A hover marks a splitter or arms a zoom, a press starts a splitter drag or a selection
 * band, and a release turns either into new pane shares or a new visible time range. Series live
 * in a map keyed by id, and renderers in the panes draw fields of those series.
 */
#include "chart/ChartCtrl.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <random>

namespace {

// Passed to each value axis AddRenderer creates and, for the label gap, to the time axis.
constexpr int kAxisTickSpacing = 20;
constexpr int kAxisLabelGap = 5;
constexpr int kAxisDecimals = 2;
constexpr int kTimeAxisLabelGap = 5;

}  // namespace

// Each chart starts with a fresh random id, which SetId may replace.
CChartCtrl::CChartCtrl(IChartHost* host, int splitterHeight, CChartClock clock)
    : m_clock(std::move(clock)), m_host(host), m_splitterHeight(splitterHeight),
      m_timeAxis(this, kTimeAxisLabelGap), m_id(MakeId()) {}

CChartCtrl::~CChartCtrl() {
  // Renderers take their accumulators off the series' fields, so panes go first.
  m_panes.clear();
  // Cleared explicitly after the panes, so the destruction order does not depend on member order.
  m_series.clear();
}

std::wstring CChartCtrl::MakeId() {
  // Builds sixteen random bytes, each as two lowercase hex digits, giving a 32-character id; the
  // buffer holds the two digits plus the terminator.
  std::random_device source;
  std::wstring id;
  wchar_t digits[4];
  for (int i = 0; i < 16; ++i) {
    std::swprintf(digits, std::size(digits), L"%2.2x", static_cast<unsigned>(source() & 0xFF));
    id += digits;
  }
  return id;
}

CChartPane* CChartCtrl::GetPane(int index) const {
  if (index < 0 || index >= GetPaneCount()) return nullptr;
  return m_panes[static_cast<size_t>(index)].get();
}

void CChartCtrl::AddPane(std::unique_ptr<CChartPane> pane, bool rebalance) {
  InsertPane(GetPaneCount(), std::move(pane), rebalance);
}

void CChartCtrl::InsertPane(int index, std::unique_ptr<CChartPane> pane, bool rebalance) {
  // A null pane is ignored, even when rebalance is asked for.
  if (pane == nullptr) return;
  if (rebalance) {
    // Each existing share shrinks by n/(n+1), and the new pane takes whatever brings the total to
    // 100. For example, panes at 50 and 50 become 33.33 each, and the new pane gets 33.33.
    const double n = static_cast<double>(m_panes.size());
    double sum = 0;
    for (auto& existing : m_panes) {
      existing->SetHeightShare(existing->GetHeightShare() * n / (n + 1));
      sum += existing->GetHeightShare();
    }
    pane->SetHeightShare(100 - sum);
  }
  // An index out of range inserts at the nearer end instead.
  index = std::clamp(index, 0, GetPaneCount());
  m_panes.insert(m_panes.begin() + index, std::move(pane));
}

void CChartCtrl::RemovePane(int index) {
  if (index < 0 || index >= GetPaneCount()) return;
  const double removed = m_panes[static_cast<size_t>(index)]->GetHeightShare();
  m_panes.erase(m_panes.begin() + index);
  if (m_panes.empty()) return;
  for (auto& pane : m_panes) {
    // The remaining panes grow to fill what the removed one held. For example, with shares 50, 30
    // and 20, removing the 30 gives 50*100/70 = 71.43 and 20*100/70 = 28.57. A removed pane that
    // held nearly everything would make this division blow up, so the others are split evenly
    // instead.
    if (removed < 99.99) {
      pane->SetHeightShare(pane->GetHeightShare() * 100 / (100 - removed));
    } else {
      pane->SetHeightShare(100.0 / static_cast<double>(m_panes.size()));
    }
  }
  double sum = 0;
  for (auto& pane : m_panes) sum += pane->GetHeightShare();
  // Rounding leftovers go to the pane now at the removed index, or to the last pane when the last
  // one was removed.
  CChartPane& absorber = *m_panes[static_cast<size_t>(std::min(index, GetPaneCount() - 1))];
  absorber.SetHeightShare(absorber.GetHeightShare() + 100 - sum);
}

// Each side's margin is the widest axis on that side in any pane, and every pane is given it, so
// all plot areas share the same left and right edges.
void CChartCtrl::ComputeMargins() {
  m_leftMargin = 0;
  m_rightMargin = 0;
  for (auto& pane : m_panes) {
    m_leftMargin = std::max(m_leftMargin, pane->GetAxisWidth(CChartValueAxis::kLeft, true));
    m_rightMargin = std::max(m_rightMargin, pane->GetAxisWidth(CChartValueAxis::kRight, true));
  }
  for (auto& pane : m_panes) {
    pane->SetAxisWidth(CChartValueAxis::kLeft, m_leftMargin);
    pane->SetAxisWidth(CChartValueAxis::kRight, m_rightMargin);
  }
}

bool CChartCtrl::Paint(ICanvas& canvas, const RECT& rect) {
  // The stored rect is what the mouse handlers, PlotSpan and EndSelection measure against until
  // the next paint.
  m_client = rect;
  canvas.FillSolidRect(rect, kBackground);
  if (m_panes.empty()) return true;
  ComputeMargins();

  const int axisHeight = m_timeAxis.GetHeight();
  m_timeAxis.SetRect(rect.left + m_leftMargin, rect.bottom - axisHeight, rect.right - m_rightMargin, rect.bottom);

  const CChartTimeAxis::LabelMap* dayLabels = nullptr;
  // BuildLabels sets dayLabels only when there are day boundaries to mark.
  const CChartTimeAxis::LabelMap& timeLabels = m_timeAxis.BuildLabels(&dayLabels);
  if (CSelectPen grid(canvas, CPen{PS_DASH, 1, kTimeGridColour}); grid) {
    // Time grid lines run the full height and stop one pixel above the axis strip.
    for (const auto& [x, text] : timeLabels) canvas.Line({x, rect.top}, {x, rect.bottom - (axisHeight + 1)});
  }
  if (dayLabels != nullptr) {
    // Day boundaries reach into the upper half of the axis strip.
    if (CSelectPen grid(canvas, CPen{PS_DASH, 1, kDayGridColour}); grid) {
      for (const auto& [x, text] : *dayLabels) canvas.Line({x, rect.top}, {x, rect.bottom - (axisHeight + 1) / 2});
    }
  }

  // The panes share the height left after the splitters and the axis strip. For example, 500
  // pixels with 3 panes, 4-pixel splitters and a 20-pixel axis leave 500-8-20 = 472, so a 50% pane
  // gets 236.
  const int plotHeight = (rect.bottom - rect.top) - m_splitterHeight * (GetPaneCount() - 1) - axisHeight;
  int y = rect.top;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    CChartPane& pane = *m_panes[i];
    // Truncation can leave a few pixels unused at the bottom, and a negative share is drawn as
    // zero height.
    const int height = std::max(0, static_cast<int>(std::trunc(plotHeight * pane.GetHeightShare() / 100)));
    pane.SetRect(rect.left, y, rect.right, y + height);
    pane.Paint(canvas);
    y += height;
    if (i + 1 < m_panes.size()) {
      canvas.Draw3dRect(RECT{rect.left, y, rect.right, y + m_splitterHeight}, kButtonFace, kButtonShadow);
      y += m_splitterHeight;
    }
  }
  m_timeAxis.Paint(canvas);
  return true;
}

// One splitter sits between each pair of panes.
int CChartCtrl::GetSplitterCount() const { return m_panes.empty() ? 0 : GetPaneCount() - 1; }

// The strip lies right under pane index, as placed by the last paint.
RECT CChartCtrl::GetSplitterRect(int index) const {
  const CChartPane* pane = GetPane(index);
  if (pane == nullptr) return RECT{};
  const RECT& rect = pane->GetRect();
  return RECT{rect.left, rect.bottom, rect.right, rect.bottom + m_splitterHeight};
}

// The last pane has no splitter below it, so its index is rejected along with out-of-range ones.
void CChartCtrl::MoveSplitter(int index, int delta) {
  if (index < 0 || index + 1 >= GetPaneCount()) return;
  CChartPane& upper = *m_panes[static_cast<size_t>(index)];
  CChartPane& lower = *m_panes[static_cast<size_t>(index) + 1];
  const double sum = upper.GetHeightShare() + lower.GetHeightShare();
  const int upperHeight = upper.GetRect().bottom - upper.GetRect().top;
  const int lowerHeight = lower.GetRect().bottom - lower.GetRect().top;
  // The move is limited so that neither pane's painted height can go below zero.
  delta = std::clamp(delta, -std::max(0, upperHeight), std::max(0, lowerHeight));
  // Both shares stay within what the two panes had together.
  if (upper.GetHeightShare() > 0) {
    upper.RescaleHeight(delta);
    upper.SetHeightShare(std::clamp(upper.GetHeightShare(), 0.0, std::max(0.0, sum)));
    // The lower pane takes what is left of the pair's combined share, so the other panes keep
    // theirs.
    lower.SetHeightShare(sum - upper.GetHeightShare());
  } else {
    // An upper pane with no share is not rescaled; the lower one is rescaled by the opposite move
    // instead.
    lower.RescaleHeight(-delta);
    lower.SetHeightShare(std::clamp(lower.GetHeightShare(), 0.0, std::max(0.0, sum)));
    upper.SetHeightShare(sum - lower.GetHeightShare());
  }
}

RECT CChartCtrl::PlotSpan() const {
  RECT span = m_client;
  span.left = std::max(span.left, m_client.left + m_leftMargin);
  span.right = std::min(span.right, m_client.right - m_rightMargin);
  return span;
}

void CChartCtrl::OnMouseMove(POINT point) {
  if (m_host == nullptr) return;
  // While dragging, the bar follows the pointer, centred on it; the shares change only on release.
  if (m_dragging) {
    m_host->SetCursor(ChartCursor::SizeNS);
    m_dragBar.top = point.y - m_splitterHeight / 2;
    m_dragBar.bottom = point.y + m_splitterHeight / 2;
    m_host->UpdateOverlay();
    return;
  }
  m_hotSplitter = -1;
  // A pointer over a splitter takes priority over arming a selection.
  for (int i = 0; i < GetSplitterCount(); ++i) {
    if (PtInRect(GetSplitterRect(i), point)) {
      m_hotSplitter = i;
      break;
    }
  }
  if (m_hotSplitter >= 0) {
    m_host->SetCursor(ChartCursor::SizeNS);
    return;
  }
  m_host->SetCursor(ChartCursor::Arrow);
  const RECT span = PlotSpan();
  if (!m_selecting) {
    // The anchor is the last hover point inside the plot span, and the press starts the band from
    // there.
    m_armed = PtInRect(span, point);
    if (m_armed) m_anchor = point;
    return;
  }
  // The band spans the full client height between the anchor and the pointer, both kept inside the
  // plot span.
  m_band = RECT{std::clamp(m_anchor.x, span.left, span.right), m_client.top,
                std::clamp(point.x, span.left, span.right), m_client.bottom};
  m_host->UpdateOverlay();
}

void CChartCtrl::OnLButtonDown(POINT) {
  if (m_host == nullptr) return;
  // The mouse is captured on every press so the release arrives even outside the window;
  // OnLButtonUp releases it on every release.
  m_host->CaptureMouse();
  if (m_hotSplitter >= 0) {
    m_host->SetCursor(ChartCursor::SizeNS);
    m_dragBar = GetSplitterRect(m_hotSplitter);
    m_dragging = true;
    m_host->UpdateOverlay();
  } else if (m_armed && !m_selecting) {
    const RECT span = PlotSpan();
    const int x = std::clamp(m_anchor.x, span.left, span.right);
    m_selecting = true;
    m_band = RECT{x, m_client.top, x, m_client.bottom};
    m_host->UpdateOverlay();
  }
}

void CChartCtrl::OnLButtonUp(POINT) {
  if (m_host == nullptr) return;
  m_host->ReleaseMouse();
  if (m_dragging) {
    EndSplitterDrag();
  } else if (m_selecting) {
    EndSelection();
  }
  // Any release disarms, so a new selection needs a fresh hover inside the plot span.
  m_armed = false;
  m_selecting = false;
}

void CChartCtrl::EndSplitterDrag() {
  const RECT strip = GetSplitterRect(m_hotSplitter);
  // The splitter moves by the distance between the dragged bar's centre and its strip's centre.
  const int barCentre = (m_dragBar.top + m_dragBar.bottom) / 2;
  const int stripCentre = (strip.top + strip.bottom) / 2;
  MoveSplitter(m_hotSplitter, barCentre - stripCentre);
  m_hotSplitter = -1;
  m_dragging = false;
  m_host->Invalidate();
}

void CChartCtrl::EndSelection() {
  m_selecting = false;
  const int64_t x1 = std::min(m_band.left, m_band.right);
  const int64_t x2 = std::max(m_band.left, m_band.right);
  const int64_t left = m_client.left + m_leftMargin;
  const int64_t right = m_client.right - m_rightMargin;
  // A band of kMinZoomPixels or narrower, or a plot with no width, only redraws the overlay to
  // remove the band.
  if (x2 - x1 <= kMinZoomPixels || right <= left) {
    m_host->UpdateOverlay();
    return;
  }
  int total = 0;
  int visible = 0;
  int end = 0;
  GetVisibleRange(total, visible, end);
  // 64-bit: visible seconds times pixels overflows 32 bits on a long chart.
  int64_t newEnd = end;
  // The band's right edge maps to the new end, and its width to the new visible span, in
  // proportion to the plot width. For example, with a plot from 0 to 1000, a visible span of 3600
  // and a band from 500 to 750, the end moves back 3600*250/1000 = 900 and the new visible span is
  // 900.
  if (x2 != right) newEnd -= int64_t{visible} * (right - x2) / (right - left);
  const int64_t newVisible = int64_t{visible} * (x2 - x1) / (right - left);
  // An end that comes out negative is set to 0.
  SetVisibleRange(static_cast<int>(newVisible), static_cast<int>(std::max<int64_t>(newEnd, 0)));
  m_host->Invalidate();
}

int CChartCtrl::HitTestPane(POINT point) const {
  for (int i = 0; i < GetPaneCount(); ++i) {
    if (PtInRect(m_panes[static_cast<size_t>(i)]->GetRect(), point)) return i;
  }
  return -1;
}

CChartSeriesData* CChartCtrl::FindSeries(const std::wstring& id) const {
  const auto found = m_series.find(id);
  return found == m_series.end() ? nullptr : found->second.get();
}

bool CChartCtrl::AddSeries(const std::wstring& id, const std::wstring& name) {
  // A duplicate id is refused and the existing series is left unchanged.
  if (m_series.count(id) != 0) return false;
  m_series.emplace(id, std::make_unique<CChartSeriesData>(this, id, name));
  return true;
}

void CChartCtrl::GetSeriesIds(std::list<std::wstring>& ids) const {
  ids.clear();
  for (const auto& [id, series] : m_series) ids.push_back(id);
}

bool CChartCtrl::AddRenderer(const std::wstring& seriesId, int paneIndex, const std::wstring& fieldName,
                             const CChartRendererStyle& style) {
  CChartPane* pane = GetPane(paneIndex);
  CChartSeriesData* series = FindSeries(seriesId);
  if (pane == nullptr || series == nullptr) return false;
  const int field = series->FindFieldIndex(fieldName);
  if (field < 0) return false;
  // Only a style that adds a renderer is checked against the field's data.
  if (style.Adds() && !CChartSeriesRenderer::CanDraw(series, field, style)) return false;
  // A pane gets a value axis on the style's side the first time a renderer needs one.
  if (pane->GetAxis(style.side) == nullptr) {
    pane->AddValueAxis(CChartValueAxis(this, style.side, kAxisDecimals, 0, kAxisTickSpacing, kAxisLabelGap));
  }
  return pane->AddRenderer(series, field, style);
}

void CChartCtrl::RemovePaneSeries(int paneIndex) {
  CChartPane* pane = GetPane(paneIndex);
  if (pane == nullptr) return;
  // Only series that this pane draws and no other pane draws are deleted; shared series stay with
  // their renderers in all panes.
  for (auto it = m_series.begin(); it != m_series.end();) {
    CChartSeriesData* series = it->second.get();
    bool elsewhere = false;
    for (const auto& other : m_panes) {
      if (other.get() != pane && other->DrawsSeries(series)) elsewhere = true;
    }
    if (!pane->DrawsSeries(series) || elsewhere) {
      ++it;
      continue;
    }
    while (pane->DrawsSeries(series)) pane->RemoveSeriesRenderer(series);
    it = m_series.erase(it);
  }
}

bool CChartCtrl::AddRendererAt(const std::wstring& seriesId, POINT point, const std::wstring& fieldName,
                               const CChartRendererStyle& style) {
  CChartSeriesData* series = FindSeries(seriesId);
  if (series == nullptr) return false;
  const int paneIndex = HitTestPane(point);
  const int field = series->FindFieldIndex(fieldName);
  // The result is true once the series exists, even when the point misses every pane or the field
  // is unknown and nothing is added.
  if (paneIndex >= 0 && field >= 0) GetPane(paneIndex)->AddRendererAt(point, series, field, style);
  return true;
}

bool CChartCtrl::AppendPoint(const std::wstring& seriesId, uint32_t time, const std::vector<float>& values) {
  CChartSeriesData* series = FindSeries(seriesId);
  // A refused point must not leave a day on the time axis.
  if (series == nullptr || series->AppendPoint(time, values) == 0) return false;
  m_timeAxis.AddTime(time);
  Relayout();
  return true;
}

bool CChartCtrl::MergeSeriesData(CChartSeriesData* series, const std::vector<uint32_t>& times,
                                 const std::vector<std::vector<float>>& values, int fieldCount) {
  // Only a series created by this chart is accepted.
  if (series == nullptr || series->GetOwner() != this) return false;
  if (series->Merge(times, values, fieldCount) == 0) return false;
  Relayout();
  return true;
}

void CChartCtrl::GetVisibleRange(int& total, int& visible, int& end) const {
  m_timeAxis.GetVisibleRange(total, visible, end);
}

void CChartCtrl::SetVisibleRange(int visible, int end) { m_timeAxis.SetVisibleRange(visible, end); }

bool CChartCtrl::CanScroll() const { return m_timeAxis.GetVisible() < m_timeAxis.GetTotal(); }

void CChartCtrl::ScrollForward() { m_timeAxis.ScrollForward(); }

void CChartCtrl::ScrollBack() { m_timeAxis.ScrollBack(); }

void CChartCtrl::Relayout() {
  // The layout gives the panes the visible window, and with it their value ranges.
  m_timeAxis.Layout();
  for (auto& pane : m_panes) pane->UpdateMarkers();
}

void CChartCtrl::SetPanesTimeWindow(uint32_t first, uint32_t last) {
  for (auto& pane : m_panes) pane->SetTimeWindow(first, last);
}

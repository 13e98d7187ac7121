/*
 * Holds one pane's axes, keyed by side, and its renderers, several per side in a multimap. It
 * keeps the axes' value ranges and markers in step with what the renderers draw. Renderer changes
 * go through AddRenderer, which also drops an axis whose side is left with no renderer. Range
 * updates reset an axis and then widen it by each renderer's range over the given time window.
 * Draw lays the axes against the pane's edges, draws their tick grid across the plot area between
 * them, then paints each renderer clipped to that area.
 */
#include "chart/ChartPane.h"

#include <set>

CChartPane::CChartPane(CChartCtrl* owner) : CChartElement(owner) {}

// The renderers go first: they take their accumulators off the series' fields.
CChartPane::~CChartPane() { m_renderers.clear(); }

void CChartPane::RescaleHeight(int delta) {
  int height = m_rect.bottom - m_rect.top;
  if (height <= 0) height = 1;
  // Example: share 0.5, height 200 and delta 40 give 0.5 × 240 / 200 = 0.6; the multiplication is
  // done in double because the share is a double.
  m_heightShare = m_heightShare * (height + delta) / height;
}

void CChartPane::AddValueAxis(const CChartValueAxis& axis) {
  m_axes.insert_or_assign(axis.GetSide(), axis);
}

CChartValueAxis* CChartPane::GetAxis(int side) {
  const auto found = m_axes.find(side);
  return found == m_axes.end() ? nullptr : &found->second;
}

int CChartPane::GetAxisWidth(int side, bool recompute) {
  CChartValueAxis* axis = GetAxis(side);
  if (axis == nullptr) return 0;
  // Without recompute the stored width is returned, such as one set through SetAxisWidth.
  if (recompute) axis->ComputeWidth();
  return axis->GetWidth();
}

void CChartPane::SetAxisWidth(int side, int width) {
  if (CChartValueAxis* axis = GetAxis(side)) axis->SetWidth(width);
}

bool CChartPane::AddRenderer(CChartSeriesData* series, int fieldIndex, const CChartRendererStyle& style) {
  // This check runs before anything is erased, so a style that cannot draw leaves the pane as it
  // was.
  if (style.Adds() && !CChartSeriesRenderer::CanDraw(series, fieldIndex, style)) return false;
  if (style.mode == CChartRendererStyle::kReplace || style.mode == CChartRendererStyle::kRemove) {
    // Only the first renderer matching series, field and side flag is erased.
    for (auto it = m_renderers.begin(); it != m_renderers.end(); ++it) {
      const CChartSeriesRenderer& renderer = *it->second;
      if (renderer.GetSeries() == series && renderer.GetFieldIndex() == fieldIndex &&
          renderer.GetSideFlag() == style.sideFlag) {
        m_renderers.erase(it);
        break;
      }
    }
    // An axis is dropped when its side has no renderer left, unless the new renderer is about to
    // join that side; a removal spares no side.
    for (int side : {CChartValueAxis::kLeft, CChartValueAxis::kRight}) {
      if (m_renderers.count(side) == 0 && (side != style.side || style.mode == CChartRendererStyle::kRemove)) {
        m_axes.erase(side);
      }
    }
  }
  if (style.Adds()) {
    // The multimap lets several renderers share one side.
    m_renderers.emplace(style.side,
                        std::make_unique<CChartSeriesRenderer>(this, m_owner, series, fieldIndex, style));
  }
  return true;
}

bool CChartPane::AddRendererAt(POINT point, CChartSeriesData* series, int fieldIndex, CChartRendererStyle style) {
  // The pane's horizontal midpoint decides the side: with left 0 and right 400, x 250 goes right
  // and x 200 goes left.
  style.side = point.x > (m_rect.left + m_rect.right) / 2 ? CChartValueAxis::kRight : CChartValueAxis::kLeft;
  return AddRenderer(series, fieldIndex, style);
}

void CChartPane::RemoveSeriesRenderer(const CChartSeriesData* series) {
  // Only the first renderer drawing the series is erased; any others drawing it stay.
  for (auto it = m_renderers.begin(); it != m_renderers.end(); ++it) {
    if (it->second->GetSeries() == series) {
      m_renderers.erase(it);
      return;
    }
  }
}

bool CChartPane::DrawsSeries(const CChartSeriesData* series) const {
  for (const auto& [side, renderer] : m_renderers) {
    if (renderer->GetSeries() == series) return true;
  }
  return false;
}

CChartValueAxis* CChartPane::GetAxisFor(const CChartSeriesRenderer* renderer) {
  return GetAxis(renderer->GetSide());
}

void CChartPane::WidenFrom(const CChartSeriesRenderer& renderer, uint32_t first, uint32_t last) {
  // A renderer whose side has no axis has nothing to widen.
  CChartValueAxis* axis = GetAxis(renderer.GetSide());
  // min and max are used only when the renderer reports a range.
  double min = 0;
  double max = 0;
  if (axis != nullptr && renderer.GetRange(first, last, min, max)) axis->ExtendRange(min, max);
}

void CChartPane::SetTimeWindow(uint32_t first, uint32_t last) {
  // Every axis is reset first, so ranges from an earlier window do not survive.
  for (auto& [side, axis] : m_axes) axis.Reset();
  for (const auto& [side, renderer] : m_renderers) WidenFrom(*renderer, first, last);
}

void CChartPane::UpdateSeriesRange(const CChartSeriesData* series, uint32_t first, uint32_t last) {
  for (const auto& [side, renderer] : m_renderers) {
    if (renderer->GetSeries() == series) WidenFrom(*renderer, first, last);
  }
}

void CChartPane::RecomputeSeriesRange(const CChartSeriesData* series, uint32_t first, uint32_t last) {
  // A set resets an axis only once, even when several of the series' renderers share it;
  // UpdateSeriesRange then widens it again.
  std::set<int> sides;
  for (const auto& [side, renderer] : m_renderers) {
    if (renderer->GetSeries() == series) sides.insert(side);
  }
  for (int side : sides) {
    if (CChartValueAxis* axis = GetAxis(side)) axis->Reset();
  }
  UpdateSeriesRange(series, first, last);
}

void CChartPane::UpdateMarkers() {
  // Markers are cleared first, so each call rebuilds them from scratch.
  for (auto& [side, axis] : m_axes) axis.ClearMarkers();
  for (const auto& [side, renderer] : m_renderers) {
    CChartValueAxis* axis = GetAxis(side);
    // A marker is added only when the renderer reports one and its side has an axis.
    CChartPriceMarker marker{};
    if (axis != nullptr && renderer->GetMarker(marker)) axis->AddMarker(marker);
  }
}

bool CChartPane::Draw(ICanvas& canvas) {
  // Stored axis widths are used as they are, not recomputed: a pane spanning 0..500 with widths 60
  // and 50 leaves a plot of 60..450.
  RECT plot = m_rect;
  if (CChartValueAxis* left = GetAxis(CChartValueAxis::kLeft)) {
    left->SetRect(m_rect.left, m_rect.top, m_rect.left + left->GetWidth(), m_rect.bottom);
    plot.left += left->GetWidth();
  }
  if (CChartValueAxis* right = GetAxis(CChartValueAxis::kRight)) {
    right->SetRect(m_rect.right - right->GetWidth(), m_rect.top, m_rect.right, m_rect.bottom);
    plot.right -= right->GetWidth();
  }
  // The function returns before painting anything when the axes fill the whole pane.
  if (plot.right <= plot.left) return false;

  for (auto& [side, axis] : m_axes) {
    axis.BuildTicks();
    {
      // Grid lines use a lightened copy of the axis pen colour and are drawn only when the pen
      // selection tests true; the inner scope ends the selection before the axis paints.
      CSelectPen grid(canvas, CPen{PS_DASH, 1, LightenColor(axis.GetStyle().penColour, 192)});
      if (grid) {
        for (const auto& [y, value] : axis.GetTicks()) canvas.Line({plot.left, y}, {plot.right, y});
      }
    }
    axis.Paint(canvas);
  }

  // Renderers are clipped to the plot so they cannot paint over the axes; the clip is removed
  // afterwards.
  canvas.SelectClipRect(&plot);
  for (const auto& [side, renderer] : m_renderers) {
    // Each renderer's rect is set on every draw, since the axis widths decide the plot.
    renderer->SetRect(plot);
    renderer->Paint(canvas);
  }
  canvas.SelectClipRect(nullptr);
  return true;
}

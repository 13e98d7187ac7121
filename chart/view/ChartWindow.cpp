/*
 * Paints a chart control into a cached bitmap and blits that bitmap on each paint; the bitmap is
 * repainted only when it is marked dirty or the client size has changed. Data changes come in
 * through Invalidate, which marks the cache dirty and then, as the throttle decides, either
 * refreshes at once or arms a one-shot timer. The splitter's drag bar and the zoom band are drawn
 * after the blit by inverting pixels copied from the cache. Mouse events and a lost capture are
 * passed to the chart through RunGuarded, and paint failures go to the error output.
 */
#include "chart/view/ChartWindow.h"

#include <cstdio>
#include <exception>

#include <wx/dcclient.h>

#include "app/forms/GuardedHandler.h"
#include "foundation/Exception.h"

namespace {

// Nothing thrown while painting may escape into wx's event loop. A box from
// inside a paint would be painted over and raised again by the next paint, so
// the failure goes to the error output and the chart stays as it was drawn.
template <typename Handler>
void GuardedPaint(const char* where, Handler&& handler) {
  try {
    handler();
  } catch (const Win32::CException& error) {
    std::fprintf(stderr, "%s: %s\n", where, wxString(error.GetWhat()).utf8_str().data());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", where, error.what());
  }
}

}  // namespace

CChartWindow::CChartWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, id, position, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS), m_repaintTimer(this) {
  // The paint handler covers the whole client with the bitmap, so wx is told to skip erasing the
  // background.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CChartWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &CChartWindow::OnSize, this);
  Bind(wxEVT_TIMER, &CChartWindow::OnTimer, this);
  for (auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) Bind(type, &CChartWindow::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CChartWindow::OnCaptureLost, this);
}

CChartWindow::~CChartWindow() {
  // Stopped so that no timer event reaches a destroyed window; a capture still held is released
  // too.
  m_repaintTimer.Stop();
  if (HasCapture()) wxWindow::ReleaseMouse();
}

void CChartWindow::SetChart(CChartCtrl* chart) {
  m_chart = chart;
  // A different chart, or none, makes the cached picture stale.
  m_dirty = true;
  Refresh(false);
}

ICanvas* CChartWindow::GetMeasureCanvas() {
  // Built once on a 1x1 memory bitmap and kept, so the chart has a canvas to measure with outside
  // a paint.
  if (!m_measureCanvas) {
    m_measureBitmap.Create(1, 1);
    m_measureDc = std::make_unique<wxMemoryDC>(m_measureBitmap);
    m_measureCanvas = std::make_unique<CWxCanvas>(*m_measureDc);
  }
  return m_measureCanvas.get();
}

const wxBitmap& CChartWindow::RenderChart() {
  const wxSize size = GetClientSize();
  // An empty client is clamped to 1x1, so the bitmap is always created with a valid size.
  const int width = std::max(1, size.x);
  const int height = std::max(1, size.y);
  // A resize recreates the cache and forces a full repaint, even when no data changed.
  if (!m_cache.IsOk() || m_cache.GetWidth() != width || m_cache.GetHeight() != height) {
    m_cache.Create(width, height);
    m_dirty = true;
  }
  if (!m_dirty) return m_cache;
  // Cleared before painting, so a paint that throws is not retried by every paint but only after
  // the next change.
  m_dirty = false;
  ++m_renderCount;
  wxMemoryDC dc(m_cache);
  CWxCanvas canvas(dc);
  const RECT client{0, 0, width, height};
  if (m_chart != nullptr) {
    GuardedPaint("CChartWindow::RenderChart", [&] { m_chart->Paint(canvas, client); });
  } else {
    canvas.FillSolidRect(client, CChartCtrl::kBackground);
  }
  return m_cache;
}

wxBitmap CChartWindow::Snapshot() {
  wxBitmap shot(RenderChart());
  wxMemoryDC dc(shot);
  DrawOverlay(dc);
  return shot;
}

void CChartWindow::InvertArea(wxDC& dc, wxRect area) {
  // Only the part inside the cache is inverted; an area wholly outside does nothing.
  area.Intersect(wxRect(0, 0, m_cache.GetWidth(), m_cache.GetHeight()));
  if (area.IsEmpty()) return;
  // The pixels come from the clean cache and not from the screen, so each paint inverts them
  // afresh and never toggles them back, e.g. a channel of 200 is drawn as 55.
  wxImage image = m_cache.GetSubBitmap(area).ConvertToImage();
  unsigned char* data = image.GetData();
  const size_t bytes = static_cast<size_t>(area.width) * area.height * 3;
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(255 - data[i]);
  dc.DrawBitmap(wxBitmap(image), area.x, area.y);
}

void CChartWindow::DrawOverlay(wxDC& dc) {
  if (m_chart == nullptr) return;
  if (m_chart->IsDraggingSplitter()) {
    const RECT& bar = m_chart->GetDragBar();
    // A bar with no height is still inverted one pixel tall.
    InvertArea(dc, wxRect(bar.left, bar.top, bar.right - bar.left, std::max(1, bar.bottom - bar.top)));
  } else if (m_chart->IsSelecting()) {
    const RECT& band = m_chart->GetSelectionBand();
    const int left = std::min(band.left, band.right);
    const int right = std::max(band.left, band.right);
    const int height = band.bottom - band.top;
    // A band 0 or 1 pixel wide is drawn as lines at its edges: left 10 and right 10 inverts one
    // column, left 10 and right 11 inverts columns 10 and 11; a wider band is filled from left up
    // to right.
    if (right - left <= 1) {
      InvertArea(dc, wxRect(left, band.top, 1, height));
      if (right != left) InvertArea(dc, wxRect(right, band.top, 1, height));
    } else {
      InvertArea(dc, wxRect(left, band.top, right - left, height));
    }
  }
}

void CChartWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  ++m_paintCount;
  // The hook runs before the chart is drawn, so the scroll bar it updates matches the picture that
  // follows.
  if (m_beforePaint) GuardedPaint("CChartWindow::OnPaint", m_beforePaint);
  // The throttle measures the next data repaint's wait from this paint.
  m_throttle.Painted(m_clock.Time());
  dc.DrawBitmap(RenderChart(), 0, 0);
  DrawOverlay(dc);
}

void CChartWindow::OnSize(wxSizeEvent& event) {
  // Skip lets the event continue to other handlers after the cache is marked stale.
  m_dirty = true;
  Refresh(false);
  event.Skip();
}

void CChartWindow::Invalidate() {
  m_dirty = true;
  // A pending timer will refresh anyway, and the dirty flag makes it repaint.
  if (m_repaintTimer.IsRunning()) return;
  const int64_t wait = m_throttle.Request(m_clock.Time());
  // A wait of 0 means the interval since the last paint has passed; otherwise the timer fires
  // after the wait in milliseconds.
  if (wait == 0) {
    Refresh(false);
  } else {
    m_repaintTimer.StartOnce(static_cast<int>(wait));
  }
}

void CChartWindow::OnTimer(wxTimerEvent&) { Refresh(false); }

// Only the overlay changed: the cache is left clean and reused, and the refresh draws just the
// inversion again.
void CChartWindow::UpdateOverlay() { Refresh(false); }

void CChartWindow::SetCursor(ChartCursor cursor) {
  wxWindow::SetCursor(wxCursor(cursor == ChartCursor::SizeNS ? wxCURSOR_SIZENS : wxCURSOR_ARROW));
}

void CChartWindow::CaptureMouse() {
  // Both guards keep wx from asserting on a second capture or on a release without a capture.
  if (!HasCapture()) wxWindow::CaptureMouse();
}

void CChartWindow::ReleaseMouse() {
  if (HasCapture()) wxWindow::ReleaseMouse();
}

void CChartWindow::OnMouse(wxMouseEvent& event) {
  // Skip comes first, so the event goes on to other handlers even when no chart is set or the
  // chart throws.
  event.Skip();
  if (m_chart == nullptr) return;
  const POINT point{event.GetX(), event.GetY()};
  RunGuarded(this, [&] {
    if (event.GetEventType() == wxEVT_MOTION) m_chart->OnMouseMove(point);
    else if (event.GetEventType() == wxEVT_LEFT_DOWN) m_chart->OnLButtonDown(point);
    else m_chart->OnLButtonUp(point);
  });
}

void CChartWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (m_chart == nullptr) return;
  // The button-up will not come: end the drag where it is.
  RunGuarded(this, [&] { m_chart->OnLButtonUp(POINT{}); });
}

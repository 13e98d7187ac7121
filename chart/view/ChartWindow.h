#pragma once
// The window that hosts a chart control: it paints the chart into a cached
// bitmap with anti-aliasing off, blits it, and draws the splitter's drag bar
// and the drag-to-zoom band over the cached bitmap as inverted areas (there
// is no XOR drawing on GTK). Data changes repaint at a bounded rate.

#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "chart/ChartCtrl.h"
#include "chart/RepaintThrottle.h"
#include "chart/view/WxCanvas.h"

class CChartWindow : public wxWindow, public IChartHost {
 public:
  // At most this often a data change repaints.
  static constexpr int64_t kRepaintIntervalMs = 100;

  CChartWindow(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
  ~CChartWindow() override;

  // The chart is the caller's; null leaves the window white.
  void SetChart(CChartCtrl* chart);
  CChartCtrl* GetChart() const { return m_chart; }

  // Paints the chart into the cached bitmap when something changed and
  // returns it.
  const wxBitmap& RenderChart();
  // The bitmap with the drag overlay, as the screen shows it.
  wxBitmap Snapshot();
  int GetPaintCount() const { return m_paintCount; }
  // Called at the start of every paint, before the chart is drawn.
  void SetBeforePaint(std::function<void()> handler) { m_beforePaint = std::move(handler); }
  int GetRenderCount() const { return m_renderCount; }

  // IChartHost; wx's own cursor setter stays callable beside the chart's.
  using wxWindow::SetCursor;
  ICanvas* GetMeasureCanvas() override;
  void Invalidate() override;
  void UpdateOverlay() override;
  void SetCursor(ChartCursor cursor) override;
  void CaptureMouse() override;
  void ReleaseMouse() override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void DrawOverlay(wxDC& dc);
  void InvertArea(wxDC& dc, wxRect area);

  CChartCtrl* m_chart = nullptr;
  wxBitmap m_cache;
  bool m_dirty = true;
  int m_paintCount = 0;
  int m_renderCount = 0;
  wxBitmap m_measureBitmap;
  std::unique_ptr<wxMemoryDC> m_measureDc;
  std::unique_ptr<CWxCanvas> m_measureCanvas;
  CRepaintThrottle m_throttle{kRepaintIntervalMs};
  wxStopWatch m_clock;
  wxTimer m_repaintTimer;
  std::function<void()> m_beforePaint;
};

#pragma once
// The drawing engine of the price chart: a vertical stack of panes sized by
// height shares, one time axis along the bottom that all panes share, and the
// data series the panes' renderers draw. It paints into the canvas its host
// window hands it; splitter dragging and drag-to-zoom are its state, which
// the host draws over the painted chart.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartClock.h"
#include "chart/ChartHost.h"
#include "chart/ChartPane.h"
#include "chart/ChartSeriesData.h"
#include "chart/ChartTimeAxis.h"

class CChartCtrl {
 public:
  // The white background, the grid pens and the splitter's raised edges.
  static constexpr COLORREF kBackground = 0xFFFFFF;
  static constexpr COLORREF kTimeGridColour = 0xE7E7E7;
  static constexpr COLORREF kDayGridColour = 0x0000C0;
  static constexpr COLORREF kButtonFace = 0xC0C0C0;
  static constexpr COLORREF kButtonShadow = 0x808080;
  // A drag narrower than this is a click, not a zoom.
  static constexpr int kMinZoomPixels = 5;

  CChartCtrl(IChartHost* host, int splitterHeight, CChartClock clock = CChartClock());
  virtual ~CChartCtrl();
  CChartCtrl(const CChartCtrl&) = delete;
  CChartCtrl& operator=(const CChartCtrl&) = delete;

  IChartHost* GetWindow() const { return m_host; }
  ICanvas* GetMeasureCanvas() const { return m_host == nullptr ? nullptr : m_host->GetMeasureCanvas(); }
  CChartClock& GetClock() { return m_clock; }

  void AddPane(std::unique_ptr<CChartPane> pane, bool rebalance);
  void InsertPane(int index, std::unique_ptr<CChartPane> pane, bool rebalance);
  void RemovePane(int index);
  int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
  CChartPane* GetPane(int index) const;

  bool Paint(ICanvas& canvas, const RECT& rect);
  void ComputeMargins();
  int GetLeftMargin() const { return m_leftMargin; }
  int GetRightMargin() const { return m_rightMargin; }

  void SetSplitterHeight(int height) { m_splitterHeight = height; }
  int GetSplitterHeight() const { return m_splitterHeight; }
  int GetSplitterCount() const;
  RECT GetSplitterRect(int index) const;
  void MoveSplitter(int index, int delta);

  void OnMouseMove(POINT point);
  void OnLButtonDown(POINT point);
  void OnLButtonUp(POINT point);
  void CancelSelection() { m_armed = false; }
  int HitTestPane(POINT point) const;

  // What the host draws over the painted chart while a drag is under way.
  bool IsDraggingSplitter() const { return m_dragging; }
  const RECT& GetDragBar() const { return m_dragBar; }
  bool IsSelecting() const { return m_selecting; }
  const RECT& GetSelectionBand() const { return m_band; }
  int GetHotSplitter() const { return m_hotSplitter; }

  CChartTimeAxis& GetTimeAxis() { return m_timeAxis; }
  CChartTimeAxis CopyTimeAxis() const { return m_timeAxis; }

  CChartSeriesData* FindSeries(const std::wstring& id) const;
  bool AddSeries(const std::wstring& id, const std::wstring& name);
  void GetSeriesIds(std::list<std::wstring>& ids) const;
  // False when the pane, series or field is not there, or a renderer of
  // that style cannot draw the field (its points were folded into other bars).
  bool AddRenderer(const std::wstring& seriesId, int paneIndex, const std::wstring& fieldName,
                   const CChartRendererStyle& style);
  void RemovePaneSeries(int paneIndex);
  bool AddRendererAt(const std::wstring& seriesId, POINT point, const std::wstring& fieldName,
                     const CChartRendererStyle& style);

  // False when no series has the id or the series refused the point.
  bool AppendPoint(const std::wstring& seriesId, uint32_t time, const std::vector<float>& values);
  bool MergeSeriesData(CChartSeriesData* series, const std::vector<uint32_t>& times,
                       const std::vector<std::vector<float>>& values, int fieldCount);

  void GetVisibleRange(int& total, int& visible, int& end) const;
  void SetVisibleRange(int visible, int end);
  bool CanScroll() const;
  void ScrollForward();
  void ScrollBack();
  void Relayout();
  // Gives every pane the visible time window (the time axis calls it).
  void SetPanesTimeWindow(uint32_t first, uint32_t last);

  const std::wstring& GetId() const { return m_id; }
  void SetId(std::wstring id) { m_id = std::move(id); }
  const RECT& GetClientRect() const { return m_client; }

 private:
  static std::wstring MakeId();
  // The client rect with its left and right edges kept inside the plot span.
  RECT PlotSpan() const;
  void EndSplitterDrag();
  void EndSelection();

  CChartClock m_clock;
  IChartHost* m_host;
  int m_splitterHeight;
  // Series before panes: the panes' renderers go first.
  std::map<std::wstring, std::unique_ptr<CChartSeriesData>> m_series;
  std::vector<std::unique_ptr<CChartPane>> m_panes;
  CChartTimeAxis m_timeAxis;
  int m_leftMargin = 0;
  int m_rightMargin = 0;

  int m_hotSplitter = -1;
  bool m_dragging = false;
  RECT m_dragBar;
  bool m_armed = false;
  bool m_selecting = false;
  POINT m_anchor;
  RECT m_band;
  RECT m_client;
  std::wstring m_id;
};

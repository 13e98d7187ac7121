#pragma once
// The window of the "graph" view: the chart over a strip along the bottom
// edge that holds a horizontal scroll bar and the zoom-out, zoom-in and
// show-all buttons, each as tall as the scroll bar. All logic is the view
// model's; this window copies between it and the widgets.

#include <memory>

#include <wx/scrolbar.h>
#include <wx/window.h>

#include "chart/view/ChartViewModel.h"
#include "chart/view/ChartWindow.h"

class CFillBitmapButton;

class CChartViewWindow : public wxWindow {
 public:
  static constexpr int kScrollBarId = 1000;
  static constexpr int kZoomOutId = 1001;
  static constexpr int kZoomInId = 1002;
  static constexpr int kShowAllId = 1003;

  // With a model of its own, painting into this window's chart window.
  CChartViewWindow(wxWindow* parent, wxWindowID id, IChartViewServices& services, CChartClock clock = CChartClock());
  // Over the caller's model, which outlives the window; the model's host
  // must reach GetChartWindow().
  CChartViewWindow(wxWindow* parent, wxWindowID id, CChartViewModel& model);
  ~CChartViewWindow() override;

  void RestoreState(const CConfigNode& node);
  CChartViewModel& GetModel() { return *m_model; }
  CChartWindow* GetChartWindow() const { return m_chartWindow; }
  wxScrollBar* GetScrollBar() const { return m_scrollBar; }
  // The scroll bar shows the chart's total, visible window and end.
  void UpdateScrollBar();

 private:
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollEvent& event);
  void OnZoom(wxCommandEvent& event);
  void LayoutStrip();
  void Build();

  CChartWindow* m_chartWindow;
  wxScrollBar* m_scrollBar;
  CFillBitmapButton* m_buttons[3];
  std::unique_ptr<CChartViewModel> m_ownModel;
  CChartViewModel* m_model;
};

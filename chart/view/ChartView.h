#pragma once
// The workspace view of type "graph": a minute candle chart of one
// instrument's trades over its volume, fed from today's history and live
// trade rows through the controller. The view lives before and after its
// window: the window manager destroys the window first and deletes the view
// afterwards, and the view saves and restores its node either way.

#include <memory>
#include <string>

#include <wx/weakref.h>

#include "chart/view/ChartViewModel.h"
#include "chart/view/ChartViewWindow.h"
#include "chart/view/ControllerChartServices.h"
#include "controller/WorkspaceView.h"

class CBaseController;
class CHistoryLoader;
class CSubscriptionRegistry;

class CChartView : public IWorkspaceView {
 public:
  CChartView(CBaseController& controller, CHistoryLoader* loader, CSubscriptionRegistry* subscriptions,
             CChartClock clock = CChartClock());
  // Destroys a window that is still there, then gives up the instrument.
  ~CChartView() override;

  // "graph" with "market" and "shortname".
  std::unique_ptr<CConfigNode> SaveState() override;
  // Re-targets the chart; a null node changes nothing.
  bool RestoreState(CConfigNode* node) override;
  // The window in the parent at the rectangle (none without a parent), then
  // the node.
  void Create(CConfigNode* node, HWND parent, const RECT& rect) override;
  HWND GetHwnd() override;
  // The short name, ":" and the market's name.
  void GetCaption(std::wstring& caption) override;

  CChartViewModel& GetModel() { return *m_model; }
  CControllerChartServices& GetServices() { return m_services; }
  // Null before Create and once the window is destroyed.
  CChartViewWindow* GetWindow() const { return m_window.get(); }

 private:
  // The model paints through this: into the window while there is one.
  class CHost : public IChartHost {
   public:
    explicit CHost(const wxWeakRef<CChartViewWindow>& window) : m_window(window) {}
    ICanvas* GetMeasureCanvas() override;
    void Invalidate() override;
    void UpdateOverlay() override;
    void SetCursor(ChartCursor cursor) override;
    void CaptureMouse() override;
    void ReleaseMouse() override;

   private:
    CChartWindow* Target() const { return m_window ? m_window->GetChartWindow() : nullptr; }
    const wxWeakRef<CChartViewWindow>& m_window;
  };

  wxWeakRef<CChartViewWindow> m_window;
  CControllerChartServices m_services;
  CHost m_host;
  // Last: it releases its instrument through the services when it goes.
  std::unique_ptr<CChartViewModel> m_model;
};

// What the view factory makes for a "graph" node.
std::unique_ptr<IWorkspaceView> MakeChartView(CBaseController& controller, CHistoryLoader* loader,
                                              CSubscriptionRegistry* subscriptions);

/*
 * Connects the chart view's parts: the constructor builds the services and the model, and CHost
 * passes the model's paint, cursor and mouse calls to the chart window while the weak reference
 * still holds it, and does nothing otherwise. Create makes the window and restores the node
 * through it. The destructor detaches the model from the services, destroys any window still there
 * and then drops the model.
 */
#include "chart/view/ChartView.h"

#include "platform/wx/WxWindows.h"

ICanvas* CChartView::CHost::GetMeasureCanvas() {
  // Once the window is destroyed the weak reference reads null, so measuring yields no canvas and
  // the other calls do nothing.
  CChartWindow* target = Target();
  return target != nullptr ? target->GetMeasureCanvas() : nullptr;
}

void CChartView::CHost::Invalidate() {
  if (CChartWindow* target = Target()) target->Invalidate();
}

void CChartView::CHost::UpdateOverlay() {
  if (CChartWindow* target = Target()) target->UpdateOverlay();
}

void CChartView::CHost::SetCursor(ChartCursor cursor) {
  if (CChartWindow* target = Target()) target->SetCursor(cursor);
}

void CChartView::CHost::CaptureMouse() {
  if (CChartWindow* target = Target()) target->CaptureMouse();
}

void CChartView::CHost::ReleaseMouse() {
  if (CChartWindow* target = Target()) target->ReleaseMouse();
}

CChartView::CChartView(CBaseController& controller, CHistoryLoader* loader, CSubscriptionRegistry* subscriptions,
                       CChartClock clock)
    : m_services(controller, loader, subscriptions), m_host(m_window),
      m_model(std::make_unique<CChartViewModel>(m_services, &m_host, std::move(clock))) {
  m_services.SetModel(m_model.get());
}

CChartView::~CChartView() {
  // Detached first, so that nothing the services pass on reaches the model while it is being
  // released.
  m_services.SetModel(nullptr);
  if (m_window) m_window->Destroy();
  // Reset while m_services still exists, because the model's destructor releases its instrument
  // through the services.
  m_model.reset();
}

std::unique_ptr<CConfigNode> CChartView::SaveState() { return m_model->SaveState(); }

bool CChartView::RestoreState(CConfigNode* node) {
  if (node == nullptr) return true;
  // The window lets go of the old chart before the model replaces it.
  if (m_window) {
    m_window->RestoreState(*node);
  } else {
    m_model->RestoreState(*node);
  }
  return true;
}

void CChartView::Create(CConfigNode* node, HWND parent, const RECT& rect) {
  // With no wx window for the parent handle, no window is made and the node goes straight to the
  // model.
  if (wxWindow* parentWindow = Platform::FromHwnd(parent)) {
    auto* window = new CChartViewWindow(parentWindow, wxID_ANY, *m_model);
    window->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_window = window;
  }
  RestoreState(node);
}

HWND CChartView::GetHwnd() { return Platform::ToHwnd(m_window.get()); }

void CChartView::GetCaption(std::wstring& caption) { caption = m_model->GetCaption(); }

std::unique_ptr<IWorkspaceView> MakeChartView(CBaseController& controller, CHistoryLoader* loader,
                                              CSubscriptionRegistry* subscriptions) {
  return std::make_unique<CChartView>(controller, loader, subscriptions);
}

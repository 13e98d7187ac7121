#include "chart/view/ChartViewWindow.h"

#include <algorithm>

#include <wx/settings.h>

#include "app/forms/FillBitmapButton.h"
#include "app/forms/GuardedHandler.h"
#include "app/res/Bitmaps.h"
#include "app/res/Resource.h"
#include "platform/wx/ScrollEvents.h"

namespace {

struct ZoomButton {
  const char* caption;
  int id;
  int bitmap;
  int pressedBitmap;
};
constexpr ZoomButton kZoomButtons[] = {
    {"-", CChartViewWindow::kZoomOutId, IDB_CHART_ZOOM_OUT, IDB_CHART_ZOOM_OUT_PRESSED},
    {"+", CChartViewWindow::kZoomInId, IDB_CHART_ZOOM_IN, IDB_CHART_ZOOM_IN_PRESSED},
    {"A", CChartViewWindow::kShowAllId, IDB_CHART_SHOW_ALL, IDB_CHART_SHOW_ALL_PRESSED}};

// Overlay scroll bars report next to no height; the strip needs room for its buttons.
constexpr int kMinStripHeight = 16;

}  // namespace

CChartViewWindow::CChartViewWindow(wxWindow* parent, wxWindowID id, IChartViewServices& services,
                                   CChartClock clock)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN) {
  Build();
  m_ownModel = std::make_unique<CChartViewModel>(services, m_chartWindow, std::move(clock));
  m_model = m_ownModel.get();
}

CChartViewWindow::CChartViewWindow(wxWindow* parent, wxWindowID id, CChartViewModel& model)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN), m_model(&model) {
  Build();
  m_chartWindow->SetChart(m_model->GetChart());
}

void CChartViewWindow::Build() {
  m_chartWindow = new CChartWindow(this, wxID_ANY);
  m_scrollBar = new wxScrollBar(this, kScrollBarId, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
  // Tab walks past it: the keys of a Tab that stopped on GTK's scroll bar
  // never reach the walk again, and the focus stays stuck there.
  m_scrollBar->DisableFocusFromKeyboard();
  for (size_t i = 0; i < std::size(kZoomButtons); ++i) {
    m_buttons[i] = new CFillBitmapButton(this, kZoomButtons[i].id, kZoomButtons[i].caption,
                                         wxSize(kMinStripHeight, kMinStripHeight));
    m_buttons[i]->LoadBitmaps(ResourceBitmap(kZoomButtons[i].bitmap), ResourceBitmap(kZoomButtons[i].pressedBitmap));
  }
  m_chartWindow->SetBeforePaint([this] { UpdateScrollBar(); });
  Bind(wxEVT_SIZE, &CChartViewWindow::OnSize, this);
  m_scrollBar->Bind(wxEVT_SCROLL_LINEUP, &CChartViewWindow::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CChartViewWindow::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CChartViewWindow::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CChartViewWindow::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CChartViewWindow::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CChartViewWindow::OnScroll, this);
  m_scrollBar->Bind(wxEVT_SCROLL_BOTTOM, &CChartViewWindow::OnScroll, this);
  // The end of every move, a thumb move without a release (the wheel) too.
  m_scrollBar->Bind(wxEVT_SCROLL_CHANGED, &CChartViewWindow::OnScroll, this);
  Bind(wxEVT_BUTTON, &CChartViewWindow::OnZoom, this, kZoomOutId, kShowAllId);
  // The keys given to the view go to its chart, where Tab walks on to the
  // strip's buttons.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_chartWindow->SetFocus(); });
}

CChartViewWindow::~CChartViewWindow() {
  // The chart goes with the model; the window must not paint it afterwards.
  m_chartWindow->SetBeforePaint(nullptr);
  m_chartWindow->SetChart(nullptr);
}

void CChartViewWindow::RestoreState(const CConfigNode& node) {
  m_chartWindow->SetChart(nullptr);
  m_model->RestoreState(node);
  m_chartWindow->SetChart(m_model->GetChart());
  UpdateScrollBar();
}

void CChartViewWindow::LayoutStrip() {
  const wxSize client = GetClientSize();
  const int strip = std::max(kMinStripHeight, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
  const int scrollWidth = std::max(0, client.x - 3 * strip);
  m_chartWindow->SetSize(0, 0, client.x, std::max(0, client.y - strip));
  m_scrollBar->SetSize(0, client.y - strip, scrollWidth, strip);
  for (int i = 0; i < 3; ++i) m_buttons[i]->SetSize(scrollWidth + i * strip, client.y - strip, strip, strip);
}

void CChartViewWindow::OnSize(wxSizeEvent& event) {
  LayoutStrip();
  event.Skip();
}

void CChartViewWindow::UpdateScrollBar() {
  CChartViewModel::ScrollInfo info{};
  if (!m_model->GetScrollInfo(info)) return;
  // Positions 0 .. max, a thumb as wide as the window.
  m_scrollBar->SetScrollbar(info.position, info.page, info.max - info.min + 1, info.page);
}

void CChartViewWindow::OnScroll(wxScrollEvent& event) {
  const int code = Platform::ScrollCodeOf(event.GetEventType());
  RunGuarded(this, [&] { m_model->OnHScroll(code, event.GetPosition()); });
}

void CChartViewWindow::OnZoom(wxCommandEvent& event) {
  RunGuarded(this, [&] {
    switch (event.GetId()) {
      case kZoomOutId: m_model->ZoomOut(); break;
      case kZoomInId: m_model->ZoomIn(); break;
      case kShowAllId: m_model->ShowAll(); break;
      default: break;
    }
  });
}

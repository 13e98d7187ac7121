#include "chart/view/ChartViewWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/image.h>

#include "app/forms/KeyboardWalk.h"
#include "tests/chart/ChartFixture.h"
#include "tests/chart/view/ScriptedChartServices.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

using KvTest::At;
using KvTest::kDay1;
using KvTest::PixelAt;

namespace {

// The view in a shown frame, opened on instrument ABC of market M1, with a
// morning of history bars delivered and a few live trades after them.
class ViewWindowFixture {
 public:
  ViewWindowFixture() {
    m_frame = new wxFrame(nullptr, wxID_ANY, "graph", wxDefaultPosition, wxSize(640, 400));
    view = new CChartViewWindow(m_frame, wxID_ANY, services, KvTest::MoscowClock());
    view->RestoreState(*KvTest::Node("M1", "ABC"));
    m_frame->Show();
    KvTest::PumpUntil([this] { return view->GetChartWindow()->GetPaintCount() > 0; });
  }
  ~ViewWindowFixture() { KvTest::DestroyAllTopLevels(); }

  void Morning(int minutes) {
    std::mt19937 random(11);
    std::vector<CHistoryBar> bars;
    double price = 98.0;
    for (int minute = 0; minute < minutes; ++minute) {
      const double open = price;
      const double close = open + (static_cast<int>(random() % 41) - 20) * 0.01;
      const double high = std::max(open, close) + (random() % 10) * 0.01;
      const double low = std::min(open, close) - (random() % 10) * 0.01;
      bars.push_back({static_cast<uint32_t>(minute), At(kDay1, 10, 0, 0) + static_cast<uint32_t>(minute) * 60, close,
                      open, high, low, static_cast<uint32_t>(50 + random() % 400)});
      price = close;
    }
    const CHistoryRequest& request = services.requests.at(0);
    view->GetModel().OnHistoryData(request, bars.data(), bars.size());
    view->GetModel().OnHistoryComplete(request);
  }

  KvTest::CScriptedServices services;
  CChartViewWindow* view = nullptr;

 private:
  wxFrame* m_frame = nullptr;
};

}  // namespace

TEST(ChartViewWindow, ChartAboveAScrollBarAndThreeZoomButtons) {
  ViewWindowFixture f;
  const wxSize client = f.view->GetClientSize();
  const wxRect chart = f.view->GetChartWindow()->GetRect();
  const wxRect scroll = f.view->GetScrollBar()->GetRect();
  const int strip = client.y - chart.height;
  EXPECT_GE(strip, 16);
  EXPECT_EQ(chart.width, client.x);
  EXPECT_EQ(scroll.y, chart.height);
  EXPECT_EQ(scroll.width, client.x - 3 * strip);
  for (int id : {CChartViewWindow::kZoomOutId, CChartViewWindow::kZoomInId, CChartViewWindow::kShowAllId}) {
    const wxWindow* button = f.view->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->GetRect(), wxRect(scroll.width + (id - CChartViewWindow::kZoomOutId) * strip, chart.height, strip, strip));
  }
  EXPECT_EQ(f.view->FindWindow(CChartViewWindow::kZoomOutId)->GetLabel(), "-");
  EXPECT_EQ(f.view->FindWindow(CChartViewWindow::kShowAllId)->GetLabel(), "A");
}

TEST(ChartViewWindow, HistoryAndTradesPaintAsCandlesAndTheButtonsZoom) {
  ViewWindowFixture f;
  f.Morning(90);
  f.view->GetModel().OnRowData("TRADES_M1", KvTest::CTradeRow("ABC", "05.12.2026", "11:30:20", 98.5, 40), false);
  CChartCtrl& chart = *f.view->GetModel().GetChart();
  const int total = chart.GetTimeAxis().GetTotal();
  EXPECT_GT(total, 90 * 60);

  const auto send = [&](int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(f.view->FindWindow(id));
    f.view->FindWindow(id)->ProcessWindowEvent(click);
  };
  send(CChartViewWindow::kZoomInId);
  send(CChartViewWindow::kZoomInId);
  const int visible = chart.GetTimeAxis().GetVisible();
  EXPECT_EQ(visible, static_cast<int>(static_cast<int>(total * 0.7142857142857143) * 0.7142857142857143));

  // The paint updates the scroll bar first: the thumb covers the visible window at the end.
  KvTest::PumpUntil([&] { return f.view->GetScrollBar()->GetThumbSize() == visible; });
  EXPECT_EQ(f.view->GetScrollBar()->GetRange(), total + 1);
  EXPECT_EQ(f.view->GetScrollBar()->GetThumbPosition(), total - visible + 1);

  const wxImage image = f.view->GetChartWindow()->RenderChart().ConvertToImage();
  // The live trade's minute is the last candle: a one-trade bar, a flat stroke at 98.5.
  const CChartValueAxis& prices = *chart.GetPane(0)->GetAxis(2);
  const int x = chart.GetTimeAxis().TimeToX(At(kDay1, 11, 30, 0));
  const int w = chart.GetTimeAxis().GetBarHalfWidth(60);
  ASSERT_GT(w, 0);
  EXPECT_EQ(PixelAt(image, x - w, prices.ValueToY(98.5)), 0xFF0000u);
  EXPECT_EQ(PixelAt(image, x + w, prices.ValueToY(98.5)), 0xFF0000u);
  EXPECT_EQ(PixelAt(image, x + w + 1, prices.ValueToY(98.5)), 0xFFFFFFu);
  // Its volume of 40 in the lower pane.
  const CChartValueAxis& volumes = *chart.GetPane(1)->GetAxis(2);
  EXPECT_EQ(PixelAt(image, x, volumes.ValueToY(40) + 1), 0xFF0000u);

  KvTest::SaveBitmapScreenshot(f.view->GetChartWindow()->Snapshot(), "chart_view_window");

  send(CChartViewWindow::kShowAllId);
  EXPECT_EQ(chart.GetTimeAxis().GetVisible(), total);
  send(CChartViewWindow::kZoomOutId);
  EXPECT_EQ(chart.GetTimeAxis().GetVisible(), total);
}

// The scroll bar's requests, as wx reports them, move the chart's visible
// end: a line is a twentieth of the visible bars, a page all of them.
TEST(ChartViewWindow, ScrollBarRequestsMoveTheChart) {
  ViewWindowFixture f;
  f.Morning(60);
  CChartCtrl& chart = *f.view->GetModel().GetChart();
  const int total = chart.GetTimeAxis().GetTotal();
  ASSERT_GT(total, 1800);
  chart.SetVisibleRange(600, total);
  wxScrollBar& bar = *f.view->GetScrollBar();
  f.view->GetChartWindow()->Refresh();
  // The paint puts the bar over the visible bars.
  ASSERT_TRUE(KvTest::PumpUntil([&] { return bar.GetThumbSize() == 600; }, KvTest::kMustHappenMs));
  const struct {
    wxEventType type;
    int thumb;
    int end;
  } steps[] = {
      {wxEVT_SCROLL_LINEUP, 0, total - 30},       {wxEVT_SCROLL_LINEUP, 0, total - 60},
      {wxEVT_SCROLL_LINEDOWN, 0, total - 30},     {wxEVT_SCROLL_PAGEUP, 0, total - 630},
      {wxEVT_SCROLL_PAGEDOWN, 0, total - 30},     {wxEVT_SCROLL_THUMBTRACK, 1000, 1599},
      {wxEVT_SCROLL_THUMBTRACK, 1200, 1799},      {wxEVT_SCROLL_THUMBRELEASE, 1200, 1799},
      {wxEVT_SCROLL_BOTTOM, 0, total},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    KvTest::SendScroll(bar, steps[i].type, steps[i].thumb);
    EXPECT_EQ(chart.GetTimeAxis().GetEnd(), steps[i].end) << i;
    EXPECT_EQ(chart.GetTimeAxis().GetVisible(), 600) << i;
  }
}

// The wheel over the scroll bar moves the thumb with no release after it:
// the chart follows the thumb, and the bar goes on showing the chart's
// window (here after a zoom) as it does after a drag.
TEST(ChartViewWindow, TheBarFollowsTheChartAfterTheWheelMovedIt) {
  ViewWindowFixture f;
  f.Morning(60);
  CChartCtrl& chart = *f.view->GetModel().GetChart();
  const int total = chart.GetTimeAxis().GetTotal();
  chart.SetVisibleRange(600, total);
  wxScrollBar& bar = *f.view->GetScrollBar();
  f.view->GetChartWindow()->Refresh();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return bar.GetThumbSize() == 600; }, KvTest::kHungMs));

  KvTest::SendWheelScroll(bar, total - 606);
  EXPECT_EQ(chart.GetTimeAxis().GetEnd(), total - 7);
  KvTest::PressButton(*f.view, CChartViewWindow::kZoomInId);
  const int visible = chart.GetTimeAxis().GetVisible();
  ASSERT_LT(visible, 600);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return bar.GetThumbSize() == visible; }, KvTest::kHungMs))
      << "the thumb stayed " << bar.GetThumbSize() << " wide";
  EXPECT_EQ(bar.GetThumbPosition(), total - 7 - visible + 1);
}

// The keys given to the view go to its chart. Tab walks on to the strip's
// zoom buttons, then out to the window above it (the caption bar's place) and
// round to the chart; Shift+Tab walks back.
TEST(ChartViewWindow, TabWalksFromTheChartThroughItsZoomButtonsAndRound) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "graph", wxDefaultPosition, wxSize(640, 400));
  auto* client = new wxWindow(frame, wxID_ANY);
  auto* above = new wxButton(client, wxID_ANY, "x", wxPoint(0, 0), wxSize(60, 30));
  KvTest::CScriptedServices services;
  auto* view = new CChartViewWindow(client, wxID_ANY, services, KvTest::MoscowClock());
  view->SetSize(0, 30, 600, 300);
  KeyboardWalk::WalkWithTab(*client);
  frame->Show();
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << "the frame is never laid out";
  view->SetFocus();
  wxWindow* chart = view->GetChartWindow();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == chart; }, KvTest::kHungMs));

  const std::vector<wxWindow*> forward = {view->FindWindow(CChartViewWindow::kZoomOutId),
                                          view->FindWindow(CChartViewWindow::kZoomInId),
                                          view->FindWindow(CChartViewWindow::kShowAllId), above, chart};
  const auto name = [](wxWindow* window) {
    if (window == nullptr) return std::string("nothing");
    return std::string(wxString(window->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
           std::string(window->GetLabel().utf8_str()) + "\" at " + std::to_string(window->GetPosition().x) + "," +
           std::to_string(window->GetPosition().y);
  };
  wxUIActionSimulator keys;
  for (int modifiers : {wxMOD_NONE, wxMOD_SHIFT}) {
    std::vector<wxWindow*> stops = forward;
    if (modifiers == wxMOD_SHIFT) {
      stops.pop_back();
      std::reverse(stops.begin(), stops.end());
      stops.push_back(chart);
    }
    for (wxWindow* expected : stops) {
      wxWindow* from = wxWindow::FindFocus();
      keys.Char(WXK_TAB, modifiers);
      KvTest::PumpUntil([&] { return wxWindow::FindFocus() != from; }, KvTest::kHungMs);
      EXPECT_EQ(wxWindow::FindFocus(), expected)
          << (modifiers ? "Shift+Tab" : "Tab") << " from " << name(from) << " went to " << name(wxWindow::FindFocus());
    }
  }
  KvTest::DestroyAllTopLevels();
}

// The "graph" view in a shown frame, fed through the controller: a history
// reply paints candles and volume bars where the layout puts them, the zoom
// buttons are the bitmap buttons, and the view and its window may go in
// either order.

#include "chart/ChartView.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "app/FillBitmapButton.h"
#include "app/WindowManager.h"
#include "platform/wx/WxWindows.h"
#include "tests/chart/ChartViewFixture.h"
#include "tests/chart/WxTestApp.h"

namespace {

using KvTest::At;
using KvTest::kDay1;
using KvTest::Wire;

COLORREF PixelAt(const wxImage& image, int x, int y) {
  return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

constexpr COLORREF kSeries = 0xFF0000;

std::string Minute(int minute) {
  // Room for any two ints, so the text is never cut.
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:00", 10 + minute / 60, minute % 60);
  return text;
}

class ChartViewWx : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KvTest::WxAppRunning()) GTEST_SKIP() << KvTest::kNoDisplay;
    m_frame = new wxFrame(nullptr, wxID_ANY, "graph", wxDefaultPosition, wxSize(640, 400));
    m_view = m_controller.MakeView();
    const wxSize client = m_frame->GetClientSize();
    m_view->Create(KvTest::GraphNode("EQBR", "SBER").get(), Platform::ToHwnd(m_frame),
                   RECT{0, 0, client.x, client.y});
    m_frame->Show();
    m_controller.TakeSent();
  }
  void TearDown() override {
    m_view.reset();
    if (m_frame != nullptr) KvTest::DestroyAndPump(m_frame);
  }

  // An hour of minute bars from 10:00: even minutes rise by 0.5, odd ones
  // fall by 0.25, with volumes 10 + 5 * minute.
  void Morning() {
    std::string records;
    double open = 100.0;
    for (int minute = 0; minute < 60; ++minute) {
      const double close = minute % 2 == 0 ? open + 0.5 : open - 0.25;
      records += KvTest::HistoryBar(minute + 1, Minute(minute), std::to_string(open),
                                    std::to_string(std::max(open, close) + 0.25),
                                    std::to_string(std::min(open, close) - 0.25), std::to_string(close),
                                    10 + 5 * minute);
      open = close;
    }
    KvTest::Deliver(m_controller, Wire(KvTest::HistoryReply(1, records)));
    KvTest::Deliver(m_controller, Wire(KvTest::HistoryReply(1, "")));
  }

  KvTest::CScopedTz m_zone{"<+03>-3"};
  KvTest::CChartViewController m_controller;
  std::unique_ptr<CChartView> m_view;
  wxFrame* m_frame = nullptr;
};

TEST_F(ChartViewWx, AHistoryReplyPaintsCandlesOverVolumeBars) {
  CChartViewWindow* window = m_view->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(m_view->GetHwnd(), Platform::ToHwnd(window));
  EXPECT_EQ(window->GetSize(), m_frame->GetClientSize());
  Morning();
  CChartWindow* chartWindow = window->GetChartWindow();
  const int painted = chartWindow->GetRenderCount();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return chartWindow->GetRenderCount() > painted; }));

  CChartCtrl& chart = *m_view->GetModel().GetChart();
  const wxImage image = chartWindow->RenderChart().ConvertToImage();
  CChartTimeAxis& time = chart.GetTimeAxis();
  const CChartValueAxis& prices = *chart.GetPane(0)->GetAxis(2);
  const CChartValueAxis& volumes = *chart.GetPane(1)->GetAxis(2);
  const int w = time.GetBarHalfWidth(60);
  ASSERT_GT(w, 0);

  // Minute 10 rose from 101.25 to 101.75: a hollow body, its wick up to 102.
  const int xRise = time.TimeToX(At(kDay1, 10, 10, 0));
  EXPECT_EQ(PixelAt(image, xRise - w, prices.ValueToY(101.5)), kSeries);
  EXPECT_EQ(PixelAt(image, xRise + w, prices.ValueToY(101.5)), kSeries);
  EXPECT_NE(PixelAt(image, xRise + w + 1, prices.ValueToY(101.5)), kSeries);
  EXPECT_EQ(PixelAt(image, xRise, prices.ValueToY(102.0) + 1), kSeries);
  EXPECT_NE(PixelAt(image, xRise, prices.ValueToY(102.0) - 1), kSeries);
  // Minute 11 fell from 101.75 to 101.5: a filled body.
  const int xFall = time.TimeToX(At(kDay1, 10, 11, 0));
  EXPECT_EQ(PixelAt(image, xFall - w + 1, prices.ValueToY(101.625)), kSeries);
  EXPECT_EQ(PixelAt(image, xFall + w - 1, prices.ValueToY(101.625)), kSeries);
  // Volumes 60 and 65 in the lower pane, nothing above them.
  EXPECT_EQ(PixelAt(image, xRise, volumes.ValueToY(60) + 1), kSeries);
  EXPECT_NE(PixelAt(image, xRise, volumes.ValueToY(60) - 1), kSeries);
  EXPECT_EQ(PixelAt(image, xFall, volumes.ValueToY(65) + 1), kSeries);

  // The zoom buttons show the program's bitmaps.
  for (int id : {CChartViewWindow::kZoomOutId, CChartViewWindow::kZoomInId, CChartViewWindow::kShowAllId}) {
    auto* button = dynamic_cast<CFillBitmapButton*>(window->FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->GetShownBitmap(), CFillBitmapButton::kNormal);
  }

  const auto directory = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  ASSERT_TRUE(chartWindow->Snapshot().SaveFile(wxString((directory / "chart-graph-view.png").string()),
                                               wxBITMAP_TYPE_PNG));
  // The whole view as the screen shows it, with the scroll bar and the buttons.
  window->Refresh();
  window->Update();
  KvTest::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  const wxRect onScreen(window->GetScreenPosition(), window->GetSize());
  wxBitmap screen(onScreen.GetSize());
  {
    wxMemoryDC memory(screen);
    wxScreenDC source;
    memory.Blit(0, 0, onScreen.width, onScreen.height, &source, onScreen.x, onScreen.y);
  }
  EXPECT_TRUE(screen.SaveFile(wxString((directory / "chart-graph-view-window.png").string()), wxBITMAP_TYPE_PNG));
}

TEST_F(ChartViewWx, TheWindowMayGoBeforeTheViewAndTheViewBeforeItsWindow) {
  Morning();
  // The window manager destroys the window first; rows still reach the view.
  m_view->GetWindow()->Destroy();
  EXPECT_EQ(m_view->GetHwnd(), nullptr);
  KvTest::Deliver(m_controller, Wire(KvTest::TradeRow("2", 1, "SBER", "19:00:20", "05.12.2026", "100.7", 12)));
  EXPECT_EQ(m_view->GetModel().GetChart()->FindSeries(m_view->GetModel().GetSeriesId())->GetTimes().back(),
            At(kDay1, 19, 0, 20));
  m_view.reset();

  // A view deleted with its window up takes the window along.
  m_view = m_controller.MakeView();
  m_view->Create(KvTest::GraphNode("EQBR", "SBER").get(), Platform::ToHwnd(m_frame), RECT{0, 0, 320, 200});
  ASSERT_EQ(m_frame->GetChildren().GetCount(), 1u);
  m_view.reset();
  EXPECT_EQ(m_frame->GetChildren().GetCount(), 0u);
}

// The window manager's factory making "graph" views with the plain creation
// function, over the frame.
class CGraphFactory : public IViewFactory {
 public:
  CGraphFactory(wxWindow* parent, KvTest::CChartViewController& controller) : m_parent(parent), m_controller(controller) {}
  HWND GetMainWindow() override { return Platform::ToHwnd(m_parent); }
  std::unique_ptr<IWorkspaceView> CreateView(CConfigNode* node) override {
    if (node == nullptr || node->GetName() != "graph") return nullptr;
    return MakeChartView(m_controller, m_controller.m_loader.get(), m_controller.m_registry.get());
  }

 private:
  wxWindow* m_parent;
  KvTest::CChartViewController& m_controller;
};

TEST_F(ChartViewWx, TheWindowManagerOpensSavesClosesAndRestoresAGraph) {
  m_view.reset();
  Platform::CWxWindows windows;
  Platform::IWindows* previous = Platform::SetWindows(&windows);
  m_controller.GoOnline();
  m_controller.TakeSent();
  {
    CGraphFactory factory(m_frame, m_controller);
    CWindowManager manager(&factory, RECT{});
    IWorkspaceView* view = manager.AddView(KvTest::GraphNode("EQBR", "SBER").get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(manager.GetWorkspace()->GetTitle(), L"SBER:Shares");
    EXPECT_TRUE(Platform::FromHwnd(view->GetHwnd())->IsShown());
    EXPECT_EQ(m_controller.TakeSent().size(), 3u);  // the condition, its table and today's query

    const std::unique_ptr<CConfigNode> saved = manager.SaveState();
    const CConfigNode* graph = saved->GetChild(0)->GetChild(0);
    EXPECT_EQ(graph->GetName(), "graph");
    EXPECT_EQ(graph->GetAttribute("market"), "EQBR");
    EXPECT_EQ(graph->GetAttribute("shortname"), "SBER");

    // Closing destroys the window, then the view, which gives the condition up.
    manager.CloseWindow();
    EXPECT_EQ(m_controller.TakeSent(), (std::vector<std::string>{Wire("|123^ALLTRADES_EQBR`1|"),
                                                                 Wire("|103^ALLTRADES_EQBR|")}));
    EXPECT_EQ(manager.GetWorkspace()->GetViewCount(), 0);

    manager.RestoreState(saved.get());
    ASSERT_EQ(manager.GetWorkspace()->GetViewCount(), 1);
    EXPECT_EQ(manager.GetWorkspace()->GetTitle(), L"SBER:Shares");
  }
  Platform::SetWindows(previous);
}

}  // namespace

// The "graph" view in a shown frame, fed through the controller: a history
// reply paints candles and volume bars where the layout puts them, the zoom
// buttons are the bitmap buttons, the view and its window may go in either
// order, and at a handheld's and a desktop's size its price markers and
// labels stay inside the window, apart and whole.

#include "chart/view/ChartView.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "app/forms/FillBitmapButton.h"
#include "app/frame/WindowManager.h"
#include "platform/wx/WxWindows.h"
#include "tests/chart/view/ChartViewFixture.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::At;
using KvTest::kDay1;
using KvTest::PixelAt;
using KvTest::Wire;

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
    KvTest::DestroyAllTopLevels();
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

  KvTest::SaveBitmapScreenshot(chartWindow->Snapshot(), "chart_graph_view");
  // The whole view as the screen shows it, with the scroll bar and the buttons.
  KvTest::SaveScreenScreenshot(window, "chart_graph_view_window");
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

// Forwards to the real canvas and keeps, for every text drawn, where its
// digits land: the text's extent placed in its box as the format says, as
// tall as the font's ascent; a text in a box just filled is a price marker.
class CTextBoxCanvas : public ICanvas {
 public:
  struct Drawn {
    std::wstring text;
    RECT box;
    RECT ink;
    std::optional<RECT> clip;
    bool marker;
  };

  explicit CTextBoxCanvas(ICanvas& inner) : m_inner(inner) {}

  std::optional<CPen> SelectPen(const CPen& pen) override { return m_inner.SelectPen(pen); }
  std::optional<CBrush> SelectBrush(const CBrush& brush) override { return m_inner.SelectBrush(brush); }
  std::optional<LOGFONTW> SelectFont(const LOGFONTW& font) override { return m_inner.SelectFont(font); }
  COLORREF SetTextColor(COLORREF colour) override { return m_inner.SetTextColor(colour); }
  int SetBkMode(int mode) override { return m_inner.SetBkMode(mode); }
  TEXTMETRICW GetTextMetrics() override { return m_inner.GetTextMetrics(); }
  SIZE GetTextExtent(const std::wstring& text) override { return m_inner.GetTextExtent(text); }
  void SelectClipRect(const RECT* rect) override {
    m_clip = rect == nullptr ? std::nullopt : std::optional<RECT>(*rect);
    m_inner.SelectClipRect(rect);
  }
  void Line(POINT from, POINT to) override { m_inner.Line(from, to); }
  void Polyline(const POINT* points, size_t count) override { m_inner.Polyline(points, count); }
  void SetPixel(POINT at, COLORREF colour) override { m_inner.SetPixel(at, colour); }
  void Rectangle(const RECT& rect) override {
    m_filled = rect;
    m_inner.Rectangle(rect);
  }
  void FillSolidRect(const RECT& rect, COLORREF colour) override { m_inner.FillSolidRect(rect, colour); }
  void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) override {
    m_inner.Draw3dRect(rect, topLeft, bottomRight);
  }
  void DrawText(const std::wstring& text, const RECT& box, UINT format) override {
    const SIZE extent = m_inner.GetTextExtent(text);
    const LONG ascent = m_inner.GetTextMetrics().tmAscent;
    LONG x = box.left;
    if (format & DT_CENTER) x = box.left + (box.right - box.left - extent.cx) / 2;
    else if (format & DT_RIGHT) x = box.right - extent.cx;
    LONG y = box.top;
    if (format & DT_VCENTER) y = box.top + (box.bottom - box.top - extent.cy) / 2;
    drawn.push_back({text, box, RECT{x, y, x + extent.cx, y + ascent}, m_clip, m_filled == box});
    m_filled.reset();
    m_inner.DrawText(text, box, format);
  }

  std::vector<Drawn> drawn;

 private:
  ICanvas& m_inner;
  std::optional<RECT> m_clip;
  std::optional<RECT> m_filled;
};

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const CTextBoxCanvas::Drawn& drawn) {
  const RECT& r = drawn.ink;
  return wxString(drawn.text).ToStdString() + " [" + std::to_string(r.left) + "," + std::to_string(r.top) + " .. " +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

// A trading day of a share with a price step of 0.01 as the trading server
// serves it: minute bars from 10:00 to 15:00 from 160.50 on, volumes up to a
// few thousand lots, and a live trade a cent above the last close.
class CSizedChartView {
 public:
  explicit CSizedChartView(wxSize client) {
    m_controller.GoOnline();
    KvTest::Deliver(m_controller, Wire("|2^SECURITIES_EQBR^~0`1~1`SBER~2`0.01|"));
    m_frame = new wxFrame(nullptr, wxID_ANY, "graph");
    m_frame->SetClientSize(client);
    m_view = m_controller.MakeView();
    m_view->Create(KvTest::GraphNode("EQBR", "SBER").get(), Platform::ToHwnd(m_frame), RECT{0, 0, client.x, client.y});
    m_frame->Show();
    std::mt19937 random(23);
    std::string records;
    int cents = 16050;
    for (int minute = 0; minute < 300; ++minute) {
      const int open = cents;
      cents += static_cast<int>(random() % 21) - 10;
      const int high = std::max(open, cents) + static_cast<int>(random() % 6);
      const int low = std::min(open, cents) - static_cast<int>(random() % 6);
      records += KvTest::HistoryBar(minute + 1, Minute(minute), Price(open), Price(high), Price(low), Price(cents),
                                    static_cast<int>(100 + random() % 4900));
    }
    KvTest::Deliver(m_controller, Wire(KvTest::HistoryReply(1, records)));
    KvTest::Deliver(m_controller, Wire(KvTest::HistoryReply(1, "")));
    KvTest::Deliver(m_controller, Wire(KvTest::TradeRow("2", 1, "SBER", "15:00:20", "05.12.2026", Price(cents + 1), 12)));
  }
  ~CSizedChartView() {
    m_view.reset();
    KvTest::DestroyAllTopLevels();
  }
  CSizedChartView(const CSizedChartView&) = delete;
  CSizedChartView& operator=(const CSizedChartView&) = delete;

  CChartView& View() { return *m_view; }

  static std::string Price(int cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return text;
  }

  // The chart painted as its window paints it, with every text's place kept.
  std::vector<CTextBoxCanvas::Drawn> Paint(RECT& client) {
    CChartWindow* window = m_view->GetWindow()->GetChartWindow();
    const wxSize size = window->GetClientSize();
    client = RECT{0, 0, size.x, size.y};
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    CWxCanvas real(dc);
    CTextBoxCanvas canvas(real);
    m_view->GetModel().GetChart()->Paint(canvas, client);
    return canvas.drawn;
  }

 private:
  KvTest::CScopedTz m_zone{"<+03>-3"};
  KvTest::CChartViewController m_controller;
  std::unique_ptr<CChartView> m_view;
  wxFrame* m_frame = nullptr;
};

TEST(ChartViewSizes, MarkersAndLabelsLieInsideTheWindowApartAndWhole) {
  struct Case { wxSize client; const char* screenshot; };
  const Case cases[] = {{wxSize(480, 640), "chart_view_480x640"}, {wxSize(1280, 800), "chart_view_1280x800"}};
  for (const auto& c : cases) {
    CSizedChartView sized(c.client);
    CChartViewModel& model = sized.View().GetModel();
    CChartWindow* window = sized.View().GetWindow()->GetChartWindow();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return window->GetClientSize().y > c.client.y / 2; }));
    KvTest::SaveBitmapScreenshot(window->Snapshot(), c.screenshot);

    // As opened, zoomed in step by step, then scrolled back through the day.
    std::vector<std::function<void()>> steps = {[] {}};
    for (int i = 0; i < 4; ++i) steps.push_back([&] { model.ZoomIn(); });
    for (int i = 0; i < 6; ++i) steps.push_back([&] { model.OnHScroll(SB_LINELEFT, 0); });
    for (int i = 0; i < 3; ++i) steps.push_back([&] { model.OnHScroll(SB_PAGELEFT, 0); });
    for (size_t step = 0; step < steps.size(); ++step) {
      steps[step]();
      RECT client;
      const std::vector<CTextBoxCanvas::Drawn> drawn = sized.Paint(client);
      const std::string at = std::to_string(c.client.x) + "x" + std::to_string(c.client.y) + ", step " +
                             std::to_string(step);
      int markers = 0;
      int timeLabels = 0;
      for (size_t i = 0; i < drawn.size(); ++i) {
        const auto& text = drawn[i];
        markers += text.marker;
        timeLabels += text.text.find(L':') != std::wstring::npos;
        EXPECT_TRUE(Inside(text.ink, client)) << Describe(text) << " leaves the window at " << at;
        EXPECT_TRUE(Inside(text.ink, text.box)) << Describe(text) << " is cut by its box at " << at;
        EXPECT_TRUE(!text.clip || Inside(text.ink, *text.clip)) << Describe(text) << " is clipped at " << at;
        for (size_t j = 0; j < i; ++j) {
          // A marker's whole box covers what lies under it.
          const RECT mine = text.marker ? text.box : text.ink;
          const RECT other = drawn[j].marker ? drawn[j].box : drawn[j].ink;
          EXPECT_FALSE(Overlap(mine, other)) << Describe(text) << " over " << Describe(drawn[j]) << " at " << at;
        }
      }
      // Both last values at the right edge; scrolled back, a last value off the scale has none.
      if (step == 0) {
        EXPECT_EQ(markers, 2) << "the last price and the last volume at " << at;
      }
      EXPECT_GE(timeLabels, 3) << at;
    }
    // The last price with the decimals of the price step.
    const auto& prices = model.GetChart()->GetPane(0)->GetAxis(CChartValueAxis::kRight)->GetMarkers();
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices.front().decimals, 2);
  }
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

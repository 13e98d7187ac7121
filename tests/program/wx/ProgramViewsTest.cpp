// The program's own views on its main frame, against the trading server: the
// registrations of the terminal (not stand-ins) open the quotes view by its
// menu command, show its rows and a live price change, and open an order
// book and a chart of an instrument chosen in the instrument picker.

#include <string>

#include <gtest/gtest.h>
#include <wx/modalhook.h>

#include "app/InstrumentPickerDlg.h"
#include "app/MainFrame.h"
#include "app/OrderBookView.h"
#include "app/OrderEntryView.h"
#include "app/OrderForm.h"
#include "app/DataListGrid.h"
#include "app/TableView.h"
#include "app/TradingApp.h"
#include "app/WindowManager.h"
#include "app/program/TerminalViews.h"
#include "app/res/Resource.h"
#include "chart/ChartView.h"
#include "platform/CodePage1251.h"
#include "platform/wx/WxIds.h"
#include "tests/app/FrameFixture.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/peer/SampleMarket.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::GridText;

// Ends each instrument picker that opens with its market's first instrument
// chosen, from inside the picker's own loop; counts the pickers it ended.
class CPickerScript : public wxModalDialogHook {
 public:
  CPickerScript() { Register(); }
  ~CPickerScript() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    auto* picker = dynamic_cast<CInstrumentPickerDlg*>(dialog);
    if (picker == nullptr) return wxID_NONE;
    picker->CallAfter([this, picker] {
      wxListBox* list = picker->GetList();
      if (list->GetCount() > 0) {
        list->SetSelection(0);
        picker->OnSelectionChange();
        chosen = list->GetString(0).ToStdWstring();
      }
      ++ended;
      KvTest::PressButton(*picker, wxID_OK);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

  int ended = 0;
  std::wstring chosen;
};

class ProgramViews : public ::testing::Test {
 protected:
  ProgramViews() {
    m_previousWindows = Platform::SetWindows(&m_windows);
  }
  ~ProgramViews() override { Platform::SetWindows(m_previousWindows); }

  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, Platform::ToWxId(id));
    m_app.GetMainFrame()->ProcessWindowEvent(event);
  }
  CWindowManager& Manager() { return *dynamic_cast<CWindowManager*>(m_controller.GetWindowManager()); }
  bool Drain(const std::function<bool()>& done) { return KvTest::PumpUntil(done, 10000); }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  Platform::CWxWindows m_windows;
  Platform::IWindows* m_previousWindows = nullptr;
  KvTest::CTradingServer m_server;
  CAppController m_controller;
  CTradingApp m_app{m_controller};
};

TEST_F(ProgramViews, QuotesFillAndMoveAndThePickerOpensTheBookAndTheChart) {
  KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  RegisterTerminalViews(m_app.GetViews(), m_controller);
  ASSERT_TRUE(m_app.InitInstance());
  CMainFrame* frame = m_app.GetMainFrame();
  frame->SetClientSize(480, 360);
  KvTest::PointAt(m_controller, m_server);
  CInstrumentMap& instruments = *m_controller.GetInstrumentsConfig();
  size_t count = 0;
  for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments) {
    instruments[Platform::Cp1251ToWide(instrument.market)][Platform::Cp1251ToWide(instrument.code)] =
        Platform::Cp1251ToWide(instrument.name);
    ++count;
  }

  // The quotes view is open before the connection, as a first workspace
  // opens it; the connect command then runs the progress dialog until the
  // catalog and the tables are in.
  Command(ID_QUOTES);
  auto* quotes = dynamic_cast<CTableView*>(Manager().FindByCommand(ID_QUOTES));
  ASSERT_NE(quotes, nullptr);
  EXPECT_EQ(Manager().GetActiveView(), quotes);
  Command(ID_FILE_CONNECT);
  ASSERT_TRUE(Drain([&] { return m_controller.IsDataLoaded(); }));
  CDataListGrid* grid = quotes->GetGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(Drain([&] { return grid->GetNumberRows() == static_cast<int>(count); })) << grid->GetNumberRows();
  ASSERT_TRUE(Drain([&] { return GridText(*grid).find(L"SBER") != std::wstring::npos; })) << GridText(*grid);

  // The server's next ticks change prices on screen.
  const std::wstring before = GridText(*grid);
  bool moved = false;
  for (int tick = 0; tick < 20 && !moved; ++tick) {
    m_server.Tick();
    moved = KvTest::PumpUntil([&] { return GridText(*grid) != before; }, 300);
  }
  EXPECT_TRUE(moved);
  KvTest::PumpFor(200);
  KvTest::SaveScreenScreenshot(frame, "program_quotes");

  CPickerScript picker;
  Command(ID_ORDERBOOK);
  EXPECT_EQ(picker.ended, 1);
  auto* book = dynamic_cast<COrderBookView*>(Manager().FindByCommand(ID_ORDERBOOK));
  ASSERT_NE(book, nullptr) << picker.chosen;
  EXPECT_EQ(Manager().GetActiveView(), book);
  EXPECT_TRUE(book->IsSubscribed());
  ASSERT_TRUE(Drain([&] { return book->GetGrid()->GetNumberRows() > 0; }));
  // One view shows at a time.
  EXPECT_FALSE(Platform::FromHwnd(quotes->GetHwnd())->IsShown());
  EXPECT_TRUE(Platform::FromHwnd(book->GetHwnd())->IsShown());
  KvTest::PumpFor(200);
  KvTest::SaveScreenshot(Platform::FromHwnd(book->GetHwnd()), "program_orderbook");

  Command(ID_CHART);
  EXPECT_EQ(picker.ended, 2);
  auto* chart = dynamic_cast<CChartView*>(Manager().FindByCommand(ID_CHART));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(Manager().GetActiveView(), chart);
  ASSERT_NE(chart->GetWindow(), nullptr);
  std::wstring caption;
  chart->GetCaption(caption);
  // The picker lists short names; the chart is of that instrument's I_NAME.
  std::wstring chosenName;
  for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments)
    if (Platform::Cp1251ToWide(instrument.code) == picker.chosen) chosenName = Platform::Cp1251ToWide(instrument.name);
  ASSERT_FALSE(chosenName.empty());
  EXPECT_EQ(caption.rfind(chosenName + L":", 0), 0u) << wxString(caption).utf8_str();
  ASSERT_TRUE(Drain([&] {
    CChartCtrl* ctrl = chart->GetModel().GetChart();
    const CChartSeriesData* series = ctrl ? ctrl->FindSeries(chart->GetModel().GetSeriesId()) : nullptr;
    return series != nullptr && series->GetPointCount() > 0;
  }));
  KvTest::PumpFor(300);
  KvTest::SaveScreenshot(Platform::FromHwnd(chart->GetHwnd()), "program_chart");

  // The order form answers the table views' actions.
  Command(ID_NEW_ORDER);
  EXPECT_NE(dynamic_cast<IOrderForm*>(Manager().FindByCommand(ID_NEW_ORDER)), nullptr);

  // Back to the quotes: the same view, still filled.
  Command(ID_QUOTES);
  EXPECT_EQ(Manager().GetActiveView(), quotes);
  EXPECT_EQ(grid->GetNumberRows(), static_cast<int>(count));
  KvTest::PumpFor(200);
  KvTest::SaveScreenshot(Platform::FromHwnd(quotes->GetHwnd()), "program_quotes_again");

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
  m_app.ExitInstance();
}

// A first start has no catalog yet: the quotes view of the first workspace
// opens over no tables and must fill once the catalog has come.
TEST_F(ProgramViews, AFirstStartFillsTheQuotesViewOnceTheCatalogHasCome) {
  RegisterTerminalViews(m_app.GetViews(), m_controller);
  ASSERT_TRUE(m_app.InitInstance());
  CMainFrame* frame = m_app.GetMainFrame();
  frame->SetClientSize(480, 360);
  KvTest::PointAt(m_controller, m_server);
  (*m_controller.GetInstrumentsConfig())[L"EQBR"] = {{L"SBER", L"Сбербанк"}, {L"GAZP", L"Газпром"}};
  Command(ID_QUOTES);
  auto* quotes = dynamic_cast<CTableView*>(Manager().FindByCommand(ID_QUOTES));
  ASSERT_NE(quotes, nullptr);
  Command(ID_FILE_CONNECT);
  ASSERT_TRUE(Drain([&] { return m_controller.IsDataLoaded(); }));
  CDataListGrid* grid = quotes->GetGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(Drain([&] { return grid->GetNumberRows() == 2; })) << grid->GetNumberRows();
  EXPECT_GT(grid->GetNumberCols(), 0);
  KvTest::SaveScreenshot(Platform::FromHwnd(quotes->GetHwnd()), "program_first_start_quotes");

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
  m_app.ExitInstance();
}

}  // namespace

namespace {

// Every shown window under `window` lies on the display: a view's scroll bars
// and buttons at its bottom too.
void ExpectOnDisplay(const wxWindow& window, const wxRect& area, const std::string& where) {
  for (const wxWindow* child : window.GetChildren()) {
    if (!child->IsShown() || child->IsTopLevel()) continue;
    EXPECT_TRUE(area.Contains(child->GetScreenRect()))
        << where << wxString(child->GetClassInfo()->GetClassName()).utf8_string() << " \""
        << child->GetLabel().utf8_string() << "\" at " << child->GetScreenRect().x << "," << child->GetScreenRect().y
        << " " << child->GetSize().x << "x" << child->GetSize().y;
    ExpectOnDisplay(*child, area, where);
  }
}

class ProgramViewsOnDisplay : public ProgramViews, public testing::WithParamInterface<KvTest::DisplayCase> {
 protected:
  KvTest::CStandInDisplay m_standIn{GetParam().area};
};

}  // namespace

TEST_P(ProgramViewsOnDisplay, TheFrameAndEveryViewLieOnTheDisplay) {
  const KvTest::DisplayCase& display = GetParam();
  KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  RegisterTerminalViews(m_app.GetViews(), m_controller);
  ASSERT_TRUE(m_app.InitInstance());
  CMainFrame* frame = m_app.GetMainFrame();
  EXPECT_TRUE(display.area.Contains(frame->GetScreenRect())) << display.name;
  KvTest::PointAt(m_controller, m_server);
  CInstrumentMap& instruments = *m_controller.GetInstrumentsConfig();
  for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments)
    instruments[Platform::Cp1251ToWide(instrument.market)][Platform::Cp1251ToWide(instrument.code)] =
        Platform::Cp1251ToWide(instrument.name);
  Command(ID_QUOTES);
  Command(ID_FILE_CONNECT);
  ASSERT_TRUE(Drain([&] { return m_controller.IsDataLoaded(); }));
  auto* quotes = dynamic_cast<CTableView*>(Manager().FindByCommand(ID_QUOTES));
  ASSERT_NE(quotes, nullptr);
  ASSERT_TRUE(Drain([&] { return quotes->GetGrid()->GetNumberRows() > 0; }));
  KvTest::PumpFor(200);
  const std::string where = std::string(display.name) + ": ";
  ExpectOnDisplay(*frame, display.area, where + "quotes: ");
  KvTest::SaveScreenshot(frame->GetChildView(), std::string("fit_program_quotes_") + display.name);

  CPickerScript picker;
  Command(ID_CHART);
  auto* chart = dynamic_cast<CChartView*>(Manager().FindByCommand(ID_CHART));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(Drain([&] {
    CChartCtrl* ctrl = chart->GetModel().GetChart();
    const CChartSeriesData* series = ctrl ? ctrl->FindSeries(chart->GetModel().GetSeriesId()) : nullptr;
    return series != nullptr && series->GetPointCount() > 0;
  }));
  KvTest::PumpFor(300);
  // The time axis, the scroll bar and the zoom buttons at the chart's bottom.
  ExpectOnDisplay(*frame, display.area, where + "chart: ");
  KvTest::SaveScreenshot(frame->GetChildView(), std::string("fit_program_chart_") + display.name);

  Command(ID_NEW_ORDER);
  KvTest::PumpFor(200);
  KvTest::SaveScreenshot(frame->GetChildView(), std::string("fit_program_order_") + display.name);

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
  m_app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Displays, ProgramViewsOnDisplay, testing::ValuesIn(KvTest::kDisplays),
                         KvTest::DisplayName);

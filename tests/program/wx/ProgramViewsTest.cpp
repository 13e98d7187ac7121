// The program's own views on its main frame, against the trading server: the
// registrations of the terminal (not stand-ins) open the quotes view by its
// menu command, show its rows and a live price change, and open an order
// book and a chart of an instrument chosen in the instrument picker; an order
// book restored from the workspace shows its first answer once connected.

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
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
#include "foundation/ConfigNode.h"
#include "platform/CodePage1251.h"
#include "platform/wx/WxIds.h"
#include "tests/app/FrameFixture.h"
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

// An order book restored from the workspace, against a server that answers
// its query and sends nothing else for it (no ticks): only the first answer
// can fill it. Some servers clear a table on the client when it is opened.
struct RestoredBookCase {
  const char* name;
  bool serverClearsOpenedTable;
  bool bookInFront;  // else behind the quotes view, brought to the front once filled
};

// The case's name in test output, not its bytes.
void PrintTo(const RestoredBookCase& c, std::ostream* os) { *os << c.name; }

KvTest::TradingServerOptions OptionsFor(const RestoredBookCase& c) {
  KvTest::TradingServerOptions options;
  options.clearOnOpenTable = c.serverClearsOpenedTable;
  return options;
}

// Whether the picture has a pixel of about the colour.
bool HasColour(const wxImage& image, const wxColour& colour) {
  constexpr int kTolerance = 8;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (std::abs(image.GetRed(x, y) - colour.Red()) <= kTolerance &&
          std::abs(image.GetGreen(x, y) - colour.Green()) <= kTolerance &&
          std::abs(image.GetBlue(x, y) - colour.Blue()) <= kTolerance)
        return true;
  return false;
}

// What the window shows, read back from its surface.
wxImage WindowImage(wxWindow& window) {
  const wxSize size = window.GetClientSize();
  wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y));
  {
    wxClientDC client(&window);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  }
  return bitmap.ConvertToImage();
}

class RestoredBook : public ::testing::TestWithParam<RestoredBookCase> {
 protected:
  RestoredBook() { m_previousWindows = Platform::SetWindows(&m_windows); }
  ~RestoredBook() override { Platform::SetWindows(m_previousWindows); }
  // The frame goes however the test ended.
  void TearDown() override {
    if (CMainFrame* frame = m_app.GetMainFrame()) {
      frame->DestroyFrame();
      KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
    }
    m_app.ExitInstance();
  }

  CWindowManager& Manager() { return *dynamic_cast<CWindowManager*>(m_controller.GetWindowManager()); }

  // A workspace as the terminal saves it: the quotes view and the book of
  // "Сбербанк" on the shares market, its columns' widths with it.
  void WriteWorkspace(bool bookInFront) {
    CConfigNode root("config");
    root.SetAttribute("prog", std::string_view(CAppController::kWorkspaceProduct));
    CConfigNode* workspace = root.AddNewChild("winmanager")->AddNewChild("workspace");
    CConfigNode* quotes = workspace->AddNewChild("table");
    quotes->SetAttributeLong("composite", 1);
    quotes->SetAttributeLong("id", ID_QUOTES);
    CConfigNode* book = workspace->AddNewChild("orderbook");
    book->SetAttribute("market", std::string_view("EQBR"));
    book->SetAttribute("shortname", std::string_view(Platform::WideToCp1251(L"Сбербанк")));
    book->SetAttributeLong("id", ID_ORDERBOOK);
    CConfigNode* columns = book->AddNewChild("columns");
    for (int column = 1; column < COrderBookLayout::kColumnCount; ++column)
      columns->AddNewChild("c" + std::to_string(column))->SetAttributeLong("len", 80);
    (bookInFront ? book : quotes)->SetAttributeLong("active", 1);
    root.Save(m_directory.File("zid_wrksp.xml").wstring());
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  Platform::CWxWindows m_windows;
  Platform::IWindows* m_previousWindows = nullptr;
  KvTest::CTradingServer m_server{OptionsFor(GetParam())};
  CAppController m_controller;
  CTradingApp m_app{m_controller};
};

TEST_P(RestoredBook, ShowsTheEntriesOfItsFirstAnswerAsSoonAsTheyAreApplied) {
  const RestoredBookCase& c = GetParam();
  KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  WriteWorkspace(c.bookInFront);
  RegisterTerminalViews(m_app.GetViews(), m_controller);
  ASSERT_TRUE(m_app.InitInstance());
  CMainFrame* frame = m_app.GetMainFrame();
  frame->SetClientSize(480, 400);
  KvTest::PointAt(m_controller, m_server);
  auto* book = dynamic_cast<COrderBookView*>(Manager().FindByCommand(ID_ORDERBOOK));
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(book->IsSubscribed());
  EXPECT_EQ(Manager().GetActiveView() == book, c.bookInFront);
  wxGrid* grid = book->GetGrid();
  wxWindow* cells = grid->GetGridWindow();
  // Paints of the cells while the book holds entries.
  int filledPaints = 0;
  cells->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    event.Skip();
    if (!book->GetLayout().GetEntries().empty()) ++filledPaints;
  });

  // The server's book of the instrument, as its answer gives it.
  size_t served = 0;
  for (const KvTest::WireRow& row : m_server.GetRows("ORDERBOOK_EQBR"))
    if (row.count(1) != 0 && row.at(1) == Platform::WideToCp1251(L"Сбербанк")) ++served;
  ASSERT_GT(served, 0u);

  wxCommandEvent connect(wxEVT_MENU, Platform::ToWxId(ID_FILE_CONNECT));
  frame->ProcessWindowEvent(connect);
  ASSERT_TRUE(KvTest::PumpUntil([&] { return m_controller.IsDataLoaded(); }, 10000));
  // No tick follows: only the first answer can fill the book.
  ASSERT_TRUE(KvTest::PumpUntil([&] { return book->GetLayout().GetEntries().size() == served; }, 10000))
      << book->GetLayout().GetEntries().size() << " of " << served << " entries";
  if (!c.bookInFront) Manager().Activate(book);

  // On screen at once: the rows, the best buy's and the best sell's shades.
  const int half = book->GetLayout().GetHalf();
  EXPECT_EQ(grid->GetNumberRows(), 2 * half);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return filledPaints > 0; }, 1000)) << "no paint after the answer";
  KvTest::PumpFor(100);
  const wxImage shown = WindowImage(*cells);
  EXPECT_TRUE(HasColour(shown, grid->GetCellBackgroundColour(half - 1, COrderBookLayout::kPrice)));
  EXPECT_TRUE(HasColour(shown, grid->GetCellBackgroundColour(half, COrderBookLayout::kPrice)));
  EXPECT_FALSE(grid->GetCellValue(half, COrderBookLayout::kPrice).empty());
  KvTest::SaveBitmapScreenshot(wxBitmap(shown), std::string("program_restored_book_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RestoredBook,
    ::testing::Values(RestoredBookCase{"quiet_server_book_in_front", false, true},
                      RestoredBookCase{"server_clearing_opened_tables_book_in_front", true, true},
                      RestoredBookCase{"server_clearing_opened_tables_book_behind", true, false}),
    [](const ::testing::TestParamInfo<RestoredBookCase>& info) { return std::string(info.param.name); });

}  // namespace

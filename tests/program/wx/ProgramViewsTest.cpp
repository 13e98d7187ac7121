// The program's own views on its main frame, against the trading server: the
// registrations of the terminal (not stand-ins) open the quotes view by its
// menu command, show its rows and a live price change, and open an order
// book and a chart of an instrument chosen in the instrument picker. Every
// list, at a handheld's and a desktop's size, shows each text whole or ended
// with an ellipsis; an order book restored from the workspace shows its first
// answer once connected.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/tables/ColumnHeaderRenderer.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/tables/ListCellRenderer.h"
#include "app/frame/MainFrame.h"
#include "app/orderbook/OrderBookView.h"
#include "app/orders/OrderEntryView.h"
#include "app/orders/OrderForm.h"
#include "app/tables/DataListGrid.h"
#include "app/tables/TableView.h"
#include "app/frame/TradingApp.h"
#include "app/frame/WindowManager.h"
#include "program/TerminalViews.h"
#include "app/res/Resource.h"
#include "chart/view/ChartView.h"
#include "foundation/ConfigNode.h"
#include "platform/CodePage1251.h"
#include "platform/TextFit.h"
#include "platform/wx/WxIds.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/ScrollPaths.h"
#include "tests/peer/SampleMarket.h"
#include "tests/program/wx/PickerScript.h"
#include "tests/program/wx/ProgramViewsFixture.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/KeyedMessageBoxes.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::GridText;

// A text and what a list draws of it in `width` pixels of the font: the text
// itself when it fits, else a start of it and an ellipsis that fit.
::testing::AssertionResult ShownWholeOrEllipsized(const wxString& text, const wxString& shown, int width,
                                                  const wxFont& font, wxWindow& window) {
  wxClientDC dc(&window);
  dc.SetFont(font);
  const int textWidth = dc.GetTextExtent(text).GetWidth();
  const int shownWidth = dc.GetTextExtent(shown).GetWidth();
  const wxString ellipsis(Platform::kEllipsis);
  if (shown == text && textWidth <= width) return ::testing::AssertionSuccess();
  if (shown != text && shown.EndsWith(ellipsis) && text.StartsWith(shown.Left(shown.length() - ellipsis.length())) &&
      shownWidth <= width)
    return ::testing::AssertionSuccess();
  // A sliver narrower than the ellipsis shows what of the ellipsis fits.
  if (ellipsis.StartsWith(shown) && shownWidth <= width && dc.GetTextExtent(ellipsis).GetWidth() > width)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text.utf8_str() << "\" shown as \"" << shown.utf8_str() << "\" ("
                                       << shownWidth << " of " << width << " px)";
}

// A number, date or time: digits with their points, colons and signs.
bool IsNumeric(const wxString& text) {
  if (text.empty()) return false;
  for (wxUniChar c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == ':' || c == '-' || c == ',')) return false;
  return true;
}

// Every cell of the visible rows and every caption of a list is drawn whole
// or with an ellipsis in the part of its column in view (scrolled sideways,
// the list's edge cuts a column as a narrow width does); a number no longer
// than its column's width in characters (`chars`, 0 when the column has none)
// is always whole where its column is wholly in view. Returns how many of the
// texts in view were cut.
int ExpectTextsShown(CBufferedListCtrl& grid, const std::map<int, int>& chars, const std::string& what) {
  int cut = 0;
  int left = 0;
  for (int position = 0; position < grid.GetNumberCols(); ++position) {
    const int c = grid.GetColAt(position);
    const wxRect header(left, 0, grid.GetColSize(c), grid.GetColLabelSize());
    left += header.width;
    if (CListCellRenderer::PartInView(grid, header).width == 0) continue;
    const wxString caption = grid.GetColLabelValue(c);
    const wxString shown = ColumnShownCaption(grid, c);
    const wxRect area = CAlignedHeaderRenderer::LabelAreaInView(grid, header);
    EXPECT_TRUE(ShownWholeOrEllipsized(caption, shown, area.width, grid.GetLabelFont(), grid))
        << what << " caption " << c;
    cut += shown != caption;
  }
  int x = 0, y = 0;
  grid.CalcUnscrolledPosition(0, 0, &x, &y);
  const int top = std::max(0, grid.YToRow(y));
  const int end = std::min(grid.GetNumberRows(), top + grid.GetCountPerPage() + 1);
  for (int r = top; r < end; ++r) {
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
      const wxRect cell = grid.CellToRect(r, c);
      const wxRect part = CListCellRenderer::PartInView(grid, cell);
      if (part.width == 0) continue;
      // What follows holds for the texts the list's own renderer draws.
      wxGridCellRenderer* renderer = grid.GetCellRenderer(r, c);
      EXPECT_NE(dynamic_cast<CListCellRenderer*>(renderer), nullptr) << what << " cell " << r << "," << c;
      renderer->DecRef();
      const wxString text = grid.GetCellValue(r, c);
      const wxString shown = grid.GetShownText(r, c);
      const int width = CListCellRenderer::TextArea(part).width;
      EXPECT_TRUE(ShownWholeOrEllipsized(text, shown, width, grid.GetCellFont(r, c), *grid.GetGridWindow()))
          << what << " cell " << r << "," << c;
      const auto found = chars.find(c);
      if (part.width == cell.width && found != chars.end() && IsNumeric(text) &&
          static_cast<int>(text.length()) <= found->second) {
        EXPECT_EQ(shown, text) << what << " cell " << r << "," << c << ": a number within its column's width";
      }
      cut += shown != text;
    }
  }
  return cut;
}

// The catalog's view width in characters of each display column that has one.
std::map<int, int> CatalogChars(CDataListGrid& grid) {
  std::map<int, int> chars;
  KvDb2::CBaseTableRepresentation* representation = grid.GetList().GetRepresentation();
  for (int c = 0; representation != nullptr && c < grid.GetNumberCols(); ++c) {
    const int32_t base = representation->GetBaseColumnIndex(static_cast<uint32_t>(c));
    if (base < 0) continue;
    const int width = static_cast<int>(representation->GetBaseColumn()[static_cast<size_t>(base)].GetWidth());
    if (width > 0) chars[c] = width;
  }
  return chars;
}

// A row of one of the server's tables from field acronyms.
KvTest::WireRow Row(const KvTest::CTradingServer& server, const std::string& table,
                    const std::map<std::string, std::string>& fields) {
  KvTest::WireRow row;
  for (const KvTest::CatalogTable& def : server.GetCatalog().GetTables())
    if (def.name == table)
      for (const auto& [acronym, value] : fields) row[def.FieldNumber(acronym)] = value;
  return row;
}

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
  // A slow machine may show the ticks only after the last of them.
  EXPECT_TRUE(moved || KvTest::PumpUntil([&] { return GridText(*grid) != before; }, KvTest::kMustHappenMs));
  KvTest::SaveScreenScreenshot(frame, "program_quotes");

  KvTest::CPickerScript picker;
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
  KvTest::SaveScreenshot(Platform::FromHwnd(chart->GetHwnd()), "program_chart");

  // The order form answers the table views' actions.
  Command(ID_NEW_ORDER);
  EXPECT_NE(dynamic_cast<IOrderForm*>(Manager().FindByCommand(ID_NEW_ORDER)), nullptr);

  // Back to the quotes: the same view, still filled.
  Command(ID_QUOTES);
  EXPECT_EQ(Manager().GetActiveView(), quotes);
  EXPECT_EQ(grid->GetNumberRows(), static_cast<int>(count));
  KvTest::SaveScreenshot(Platform::FromHwnd(quotes->GetHwnd()), "program_quotes_again");

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
  m_app.ExitInstance();
}

// In the frame, a box closed with Return gives the keys back to the active
// view: the order form's field that the box named has them, its text
// selected, not the form's first control.
TEST_F(ProgramViews, AfterARefusedPriceTheOrderFormsPriceHasTheFocusWithItsTextSelected) {
  KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  RegisterTerminalViews(m_app.GetViews(), m_controller);
  ASSERT_TRUE(m_app.InitInstance());
  CMainFrame* frame = m_app.GetMainFrame();
  frame->SetClientSize(480, 640);
  ConnectWithEveryInstrument();
  ASSERT_TRUE(Drain([&] { return m_controller.IsDataLoaded(); }));
  Command(ID_NEW_ORDER);
  auto* view = dynamic_cast<COrderEntryView*>(Manager().FindByCommand(ID_NEW_ORDER));
  ASSERT_NE(view, nullptr);
  CScrollingForm& form = *view->GetWindow();
  auto* instruments = dynamic_cast<wxChoice*>(form.GetItem(IDC_ORDER_INSTRUMENT));
  ASSERT_NE(instruments, nullptr);
  const int sber = instruments->FindString(L"Сбербанк", true);
  ASSERT_GE(sber, 0);
  instruments->SetSelection(sber);
  wxCommandEvent chosen(wxEVT_CHOICE, instruments->GetId());
  chosen.SetEventObject(instruments);
  chosen.SetInt(sber);
  instruments->ProcessWindowEvent(chosen);

  wxUIActionSimulator user;
  auto tap = [&](wxWindow& control) {
    form.ShowControl(control);
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << "the form is never laid out with the control in view";
    ASSERT_TRUE(KvTest::MovePointerTo(
        user, control.GetScreenPosition() + wxPoint(control.GetSize().x / 2, control.GetSize().y / 2)));
    user.MouseClick();
  };
  auto* price = dynamic_cast<wxTextCtrl*>(form.GetItem(IDC_ORDER_PRICE));
  ASSERT_NE(price, nullptr);
  tap(*price);
  ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == price; }));
  price->SelectAll();
  user.Text("12x");
  ASSERT_TRUE(KvTest::PumpUntil([&] { return price->GetValue() == "12x"; }));
  {
    KvTest::CKeyedMessageBoxes boxes;
    tap(*form.GetItem(IDC_OK));
    ASSERT_TRUE(KvTest::PumpUntil([&] { return boxes.Shown().size() == 1 && boxes.AllClosed(); }, KvTest::kHungMs));
    EXPECT_EQ(boxes.Shown()[0], L"Неверное число в поле «Цена»");
    // The toolkit hands the keyboard back to the frame after the box is gone.
    KvTest::PumpUntil([&] { return wxWindow::FindFocus() == price && KvTest::AllSelected(*price); },
                      KvTest::kMustHappenMs);
  }
  wxWindow* focus = wxWindow::FindFocus();
  EXPECT_EQ(focus, price) << (focus != nullptr ? KvTest::Describe(*focus) : std::string("nothing"));
  long from = -1, to = -1;
  price->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 3);
  KvTest::SaveScreenshot(&form, "program_order_form_refused_price");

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

// The text of a field of the first row of one of the server's tables.
std::string FirstRowField(const KvTest::CTradingServer& server, const std::string& table, const std::string& acronym) {
  const std::vector<KvTest::WireRow> rows = server.GetRows(table);
  for (const KvTest::CatalogTable& def : server.GetCatalog().GetTables()) {
    if (def.name != table || rows.empty()) continue;
    const auto found = rows.front().find(def.FieldNumber(acronym));
    if (found != rows.front().end()) return found->second;
  }
  return {};
}

struct ListKind {
  int command;
  const char* name;
};
const ListKind kLists[] = {{ID_QUOTES, "quotes"},         {ID_PORTFOLIO, "portfolio"},
                           {ID_ORDERS, "orders"},         {ID_TRADES, "trades"},
                           {ID_STOPLOSSES, "stoplosses"}, {ID_TAKEPROFITS, "takeprofits"},
                           {ID_MARGIN, "margin"}};
// A phone's screen, a handheld's and a desktop's.
const wxSize kScreens[] = {{360, 640}, {480, 640}, {1280, 800}, {240, 320}, {320, 240}};

}  // namespace

TEST_F(ProgramViews, EveryListShowsEachTextWholeOrEndedWithAnEllipsis) {
  KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
  RegisterTerminalViews(m_app.GetViews(), m_controller);
  ASSERT_TRUE(m_app.InitInstance());
  CMainFrame* frame = m_app.GetMainFrame();
  ConnectWithEveryInstrument();
  ASSERT_TRUE(Drain([&] { return m_controller.IsDataLoaded(); }));

  // Rows for every list: a trade of the active order, a stop-loss whose order
  // was withdrawn and a take-profit that was executed, in the user's account.
  ASSERT_TRUE(m_server.ExecuteOrder(KvTest::GetSampleMarket().orders.front().number));
  const std::string date = FirstRowField(m_server, "ORDERS_EQBR", "I_DATE");
  const std::string time = FirstRowField(m_server, "ORDERS_EQBR", "I_TIME");
  const std::string gazprom = KvTest::GetSampleMarket().instruments[1].name;
  const std::map<std::string, std::string> conditional = {
      {"I_RID", "7"},          {"I_DATE", date},         {"I_TIME", time},        {"TRADEBOARD", "EQBR"},
      {"I_NAME", gazprom},     {"I_SHORTNAME", "GAZP"},  {"I_DIRECTION", "4"},    {"I_ORDER_TRADEBOARD", "EQBR"},
      {"I_ORDER_NAME", gazprom}, {"I_ORDER_SHORTNAME", "GAZP"}, {"I_PRICE", "160.55"}, {"I_PRICESIZE", "1000000"},
      {"I_ACCOUNT", "L01-00000F00"}, {"I_BROKERREF", "IVANOV"}, {"I_CLIENT_NAME", "1001"}};
  std::map<std::string, std::string> stop = conditional;
  stop.insert({{"I_ORDER_CONDITION", "20"}, {"I_MARKET_LEVEL", "160.56"}, {"I_ALERT_LEVEL", "160.5"}});
  m_server.PutRow("STOPLOSS_EQBR", Row(m_server, "STOPLOSS_EQBR", stop));
  std::map<std::string, std::string> take = conditional;
  take.insert({{"I_ORDER_CONDITION", "21"}, {"I_ACTIVATION_PRICE", "160.56"}, {"I_DEFLECTION", "0.05"}});
  m_server.PutRow("TAKEPROFIT_EQBR", Row(m_server, "TAKEPROFIT_EQBR", take));

  KvTest::CPickerScript picker;
  for (const wxSize& screen : kScreens) {
    // From the screen's corner: the frame opened in the middle of the display.
    frame->SetClientSize(screen);
    frame->Move(0, 0);
    const std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y);
    for (const ListKind& kind : kLists) {
      const std::string what = std::string(kind.name) + " at " + size;
      Command(kind.command);
      auto* view = dynamic_cast<CTableView*>(Manager().FindByCommand(kind.command));
      ASSERT_NE(view, nullptr) << what;
      CDataListGrid* grid = view->GetGrid();
      ASSERT_NE(grid, nullptr) << what;
      ASSERT_TRUE(Drain([&] { return grid->GetNumberRows() > 0; })) << what;
      ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << what << ": never laid out with its rows";
      const int cut = ExpectTextsShown(*grid, CatalogChars(*grid), what);
      std::printf("%s: %d of the texts cut\n", what.c_str(), cut);
      grid->SelectListRow(0);
      KvTest::SaveScreenshot(frame->GetChildView(), "list_" + std::string(kind.name) + "_" + size);
    }
    Command(ID_ORDERBOOK);
    auto* book = dynamic_cast<COrderBookView*>(Manager().FindByCommand(ID_ORDERBOOK));
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(Drain([&] { return book->GetGrid()->GetNumberRows() > 0; }));
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << "the order book at " << size << " is never laid out";
    const int cut = ExpectTextsShown(*book->GetGrid(), {}, "order book at " + size);
    std::printf("order book at %s: %d of the texts cut\n", size.c_str(), cut);
    // The book's rows walk with the keys as a table view's do.
    CBufferedListCtrl& bookGrid = *book->GetGrid();
    bookGrid.GetGridWindow()->SetFocus();
    KvTest::PumpUntil([&] { return bookGrid.HasFocus(); });
    wxUIActionSimulator keys;
    keys.Char(WXK_END);
    EXPECT_TRUE(KvTest::PumpUntil([&] { return bookGrid.GetCurrentRow() == bookGrid.GetNumberRows() - 1; }));
    keys.Char(WXK_UP);
    EXPECT_TRUE(KvTest::PumpUntil([&] { return bookGrid.GetCurrentRow() == bookGrid.GetNumberRows() - 2; }));
    KvTest::SaveScreenshot(frame->GetChildView(), "list_orderbook_" + size);
  }

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
  m_app.ExitInstance();
}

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
  ConnectWithEveryInstrument();
  ASSERT_TRUE(Drain([&] { return m_controller.IsDataLoaded(); }));
  auto* quotes = dynamic_cast<CTableView*>(Manager().FindByCommand(ID_QUOTES));
  ASSERT_NE(quotes, nullptr);
  ASSERT_TRUE(Drain([&] { return quotes->GetGrid()->GetNumberRows() > 0; }));
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << display.name << ": the quotes are never laid out";
  const std::string where = std::string(display.name) + ": ";
  ExpectOnDisplay(*frame, display.area, where + "quotes: ");
  KvTest::SaveScreenshot(frame->GetChildView(), std::string("fit_program_quotes_") + display.name);

  KvTest::CPickerScript picker;
  Command(ID_CHART);
  auto* chart = dynamic_cast<CChartView*>(Manager().FindByCommand(ID_CHART));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(Drain([&] {
    CChartCtrl* ctrl = chart->GetModel().GetChart();
    const CChartSeriesData* series = ctrl ? ctrl->FindSeries(chart->GetModel().GetSeriesId()) : nullptr;
    return series != nullptr && series->GetPointCount() > 0;
  }));
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << display.name << ": the chart is never laid out";
  // The time axis, the scroll bar and the zoom buttons at the chart's bottom.
  ExpectOnDisplay(*frame, display.area, where + "chart: ");
  KvTest::SaveScreenshot(frame->GetChildView(), std::string("fit_program_chart_") + display.name);

  Command(ID_NEW_ORDER);
  KvTest::SaveScreenshot(frame->GetChildView(), std::string("fit_program_order_") + display.name);

  frame->DestroyFrame();
  KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
  m_app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Displays, ProgramViewsOnDisplay, testing::ValuesIn(KvTest::kDisplays),
                         KvTest::DisplayName);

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
  EXPECT_TRUE(KvTest::PumpUntil([&] { return filledPaints > 0; })) << "no paint after the answer";
  const wxColour buy = grid->GetCellBackgroundColour(half - 1, COrderBookLayout::kPrice);
  const wxColour sell = grid->GetCellBackgroundColour(half, COrderBookLayout::kPrice);
  wxImage shown;
  EXPECT_TRUE(KvTest::PumpUntil([&] {
    shown = WindowImage(*cells);
    return HasColour(shown, buy) && HasColour(shown, sell);
  })) << "the best buy's and the best sell's shades never show";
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

namespace {

// The sample catalog with a broker's long market names instead of the demo's
// short ones.
std::string LongMarketNamesCatalog() {
  std::string xml = KvTest::SampleCatalogXml();
  const std::pair<const wchar_t*, const wchar_t*> kNames[] = {{L"\"Акции\"", L"\"Фондовый рынок\""},
                                                              {L"\"Фьючерсы\"", L"\"Срочный рынок FORTS\""}};
  for (const auto& [from, to] : kNames) {
    const std::string short_ = Platform::WideToCp1251(from);
    const size_t at = xml.find(short_);
    if (at != std::string::npos) xml.replace(at, short_.size(), Platform::WideToCp1251(to));
  }
  return xml;
}

class OrderFormOfLongMarkets : public ProgramViews, public testing::WithParamInterface<KvTest::DisplayCase> {
 protected:
  OrderFormOfLongMarkets() : ProgramViews(Options()) {}
  static KvTest::TradingServerOptions Options() {
    KvTest::TradingServerOptions options;
    options.catalogXml = LongMarketNamesCatalog();
    return options;
  }
  KvTest::CStandInDisplay m_standIn{KvTest::AtScreensBottom(GetParam().area)};
};

const KvTest::DisplayCase kTradersScreens[] = {KvTest::kSmallScreens[0], KvTest::kSmallScreens[2]};

}  // namespace

// Connected to a server whose markets have long names, the order form shows
// each list's choice, and paging it down by a tap on its bar and tapping the
// field cut at the screen's bottom, or any other way it scrolls, is quiet.
TEST_P(OrderFormOfLongMarkets, ShowsEveryChoiceAndScrollsQuietly) {
  const std::string where = std::string("order form at ") + GetParam().name + ": ";
  ASSERT_TRUE(StartConnected(LongMarketNamesCatalog())) << where;
  ShowView(ID_NEW_ORDER);
  auto* view = dynamic_cast<COrderEntryView*>(Manager().FindByCommand(ID_NEW_ORDER));
  ASSERT_NE(view, nullptr) << where;
  CScrollingForm& form = *view->GetWindow();
  ASSERT_TRUE(KvTest::PumpUntil([&] {
    auto* markets = dynamic_cast<wxChoice*>(form.GetItem(IDC_ORDER_MARKET));
    return form.IsShownOnScreen() && markets != nullptr && markets->FindString(L"Фондовый рынок") >= 0;
  })) << where << "the long market names did not come";
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_app.GetMainFrame())) << where;
  KvTest::SaveScreenshot(m_app.GetMainFrame(), std::string("long_markets_order_form_") + GetParam().name);
  EXPECT_EQ(KvTest::ExpectDropListsWhole(form, where), 7) << where;
  KvTest::CScrollPaths(form, form, where).WalkAll();
  Stop();
}

INSTANTIATE_TEST_SUITE_P(Screens, OrderFormOfLongMarkets, testing::ValuesIn(kTradersScreens), KvTest::ScreenName);

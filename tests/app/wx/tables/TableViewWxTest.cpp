// The quotes view on screen, fed by the trading server through the real
// controller: rows, texts and colours as the grid shows them, sorting by a
// header click, and the context menu and its actions.

#include "app/tables/TableView.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <set>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/tables/ColumnHeaderRenderer.h"
#include "app/tables/DataListGrid.h"
#include "app/tables/ListCellRenderer.h"
#include "controller/AppController.h"
#include "controller/ControllerDataSource.h"
#include "controller/ProgramConfig.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"
#include "platform/wx/WxIds.h"
#include "platform/wx/WxWindows.h"
#include "tabledb/DataSource.h"
#include "tabledb/Table.h"
#include "tests/controller/PointAtServer.h"
#include "tests/app/tables/TableViewFakes.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/peer/SampleMarket.h"
#include "tests/peer/TradingServer.h"
#include "tests/peer/WireFields.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// The recording window manager, as the controller's view maker gives it.
class CRecordingViewMaker : public IViewMaker {
 public:
  std::unique_ptr<IWorkspaceView> MakeView(EViewKind, COrderBookFeed*) override { return nullptr; }
  std::unique_ptr<IWindowManager> MakeWindowManager(IViewFactory*, const RECT&) override {
    auto manager = std::make_unique<KvTest::CRecordingWindowManager>();
    m_manager = manager.get();
    return manager;
  }
  KvTest::CRecordingWindowManager* m_manager = nullptr;
};

wxColour Background(wxGrid& grid, int row, int col) {
  wxGridCellAttr* attr = grid.GetTable()->GetAttr(row, col, wxGridCellAttr::Any);
  const wxColour colour = attr && attr->HasBackgroundColour() ? attr->GetBackgroundColour() : wxColour();
  if (attr) attr->DecRef();
  return colour;
}

int CellAlignment(wxGrid& grid, int row, int col) {
  wxGridCellAttr* attr = grid.GetTable()->GetAttr(row, col, wxGridCellAttr::Any);
  int horizontal = -1;
  int vertical = -1;
  if (attr) attr->GetAlignment(&horizontal, &vertical);
  if (attr) attr->DecRef();
  return horizontal;
}

class TableViewWxTest : public testing::Test {
 protected:
  TableViewWxTest() {
    m_controller.SetViewMaker(&m_maker);
    m_controller.Init();
    m_controller.CreateWindowManager(nullptr, RECT{});
    KvTest::PointAt(m_controller, m_server, false);
    CInstrumentMap& instruments = *m_controller.GetInstrumentsConfig();
    for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments)
      instruments[Platform::Cp1251ToWide(instrument.market)][Platform::Cp1251ToWide(instrument.code)] =
          Platform::Cp1251ToWide(instrument.name);
    for (const auto& [market, keys] : instruments) m_instruments += keys.size();
  }
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    m_frame->SetClientSize(480, 300);
    m_frame->Show();
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
  }
  void TearDown() override {
    m_view.reset();
    KvTest::DestroyAllTopLevels();
    m_controller.Shutdown();
  }

  // Drains the controller's queue as the main frame's timer does, and lets
  // the windows repaint.
  bool Pump(const std::function<bool()>& done, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      m_controller.ProcessEvents(20);
      wxYield();
      m_controller.GetQueueEvent().Wait(10);
    }
    return true;
  }
  CDataListGrid& OpenQuotes() {
    EXPECT_TRUE(m_controller.Connect());
    EXPECT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
    m_controller.SubscribeQuotes();
    CConfigNode node("table");
    node.SetAttributeLong("composite", 1);
    m_view = std::make_unique<CTableView>(m_controller);
    m_view->Create(&node, Platform::ToHwnd(m_frame), RECT{0, 0, 480, 300});
    CDataListGrid* grid = m_view->GetGrid();
    EXPECT_NE(grid, nullptr);
    EXPECT_TRUE(Pump([&] { return grid->GetNumberRows() == static_cast<int>(m_instruments); }));
    return *grid;
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  KvTest::CTradingServer m_server;
  CRecordingViewMaker m_maker;
  CAppController m_controller;
  size_t m_instruments = 0;
  wxFrame* m_frame = nullptr;
  std::unique_ptr<CTableView> m_view;
};

}  // namespace

TEST_F(TableViewWxTest, QuotesShowRowsAndPriceChangeColours) {
  CDataListGrid& grid = OpenQuotes();
  std::wstring caption;
  m_view->GetCaption(caption);
  EXPECT_EQ(caption, L"Котировки");
  ASSERT_GT(grid.GetNumberCols(), 3);
  EXPECT_EQ(grid.GetRowLabelSize(), 0);
  // Every configured instrument has its row; the names are the instruments'.
  std::set<std::string> names;
  for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments) names.insert(instrument.name);
  const int nameColumn = grid.GetList().GetRepresentation()->GetBaseAcronymIndex("I_NAME");
  ASSERT_GE(nameColumn, 0);
  int shownName = -1;
  for (int c = 0; c < grid.GetNumberCols(); ++c)
    if (grid.GetList().GetRepresentation()->GetBaseColumnIndex(static_cast<uint32_t>(c)) == nameColumn) shownName = c;
  ASSERT_GE(shownName, 0);
  for (int r = 0; r < grid.GetNumberRows(); ++r)
    EXPECT_EQ(names.count(Platform::WideToCp1251(grid.GetCellValue(r, shownName).ToStdWstring())), 1u) << r;

  // The market moves: changed prices turn green or red in their cells,
  // pale once the same price comes again.
  const wxColour white(255, 255, 255);
  std::vector<KvTest::SampleInstrument> eqbr;
  for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments)
    if (instrument.market == "EQBR") eqbr.push_back(instrument);
  ASSERT_GE(eqbr.size(), 3u);
  const auto quote = [&](const KvTest::SampleInstrument& instrument, int field, double price) {
    // A merge row: the instrument's fields name the record, the rest merge.
    const KvTest::WireRow row = {{0, "1"}, {1, instrument.code}, {2, instrument.name}, {3, "EQBR"},
                                 {field, Platform::FormatFixed(price, 4)}};
    ASSERT_TRUE(m_server.Peer().SendFrames(KvTest::RowFrame(5, "QUOTES_EQBR", row)));
  };
  quote(eqbr[0], 4, eqbr[0].price + 10 * eqbr[0].step);
  quote(eqbr[1], 6, eqbr[1].price - 10 * eqbr[1].step);
  quote(eqbr[2], 8, eqbr[2].price + 10 * eqbr[2].step);
  quote(eqbr[2], 8, eqbr[2].price + 10 * eqbr[2].step);
  const auto coloured = [&] {
    std::set<unsigned long> colours;
    for (int r = 0; r < grid.GetNumberRows(); ++r)
      for (int c = 0; c < grid.GetNumberCols(); ++c) {
        const wxColour colour = Background(grid, r, c);
        if (colour.IsOk() && colour != white) colours.insert(colour.GetRGB());
      }
    return colours;
  };
  const std::set<unsigned long> expected = {wxColour(0x6F, 0xFF, 0x6F).GetRGB(), wxColour(0xFF, 0x6F, 0x6F).GetRGB(),
                                            wxColour(0xD3, 0xFF, 0xD3).GetRGB()};
  EXPECT_TRUE(Pump([&] { return coloured() == expected; }));
  // Only price cells are coloured, and only in the rule's colours.
  const std::set<std::string> priced = {"I_BID", "I_ASK", "I_LAST"};
  KvDb2::CBaseTableRepresentation& representation = *grid.GetList().GetRepresentation();
  for (int r = 0; r < grid.GetNumberRows(); ++r)
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
      const wxColour colour = Background(grid, r, c);
      if (!colour.IsOk() || colour == white) continue;
      const int32_t base = representation.GetBaseColumnIndex(static_cast<uint32_t>(c));
      EXPECT_EQ(priced.count(representation.GetBaseColumn()[base].GetAcronym()), 1u) << r << " " << c;
    }
  grid.Refresh();
  KvTest::SaveScreenshot(m_frame, "quotes_view");
}

TEST_F(TableViewWxTest, HeaderClickSortsAndMarksTheHeader) {
  CDataListGrid& grid = OpenQuotes();
  const int column = 1;
  auto texts = [&] {
    std::vector<std::wstring> values;
    for (int r = 0; r < grid.GetNumberRows(); ++r) values.push_back(grid.GetCellValue(r, column).ToStdWstring());
    return values;
  };
  wxGridEvent click(grid.GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, &grid, -1, column);
  grid.ProcessWindowEvent(click);
  std::vector<std::wstring> ascending = texts();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
  EXPECT_EQ(grid.GetListColumns()[column].image, 1);
  grid.ProcessWindowEvent(click);
  std::vector<std::wstring> descending = texts();
  EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
  EXPECT_EQ(grid.GetListColumns()[column].image, 2);
  EXPECT_EQ(grid.GetListColumns()[0].image, 0);
  std::unique_ptr<CConfigNode> saved = m_view->SaveState();
  EXPECT_EQ(saved->FindChild("columns")->GetAttributeLong("order", -1), 0);
  KvTest::SaveScreenshot(m_frame, "quotes_view_sorted");
}

// Numbers stand right under right-aligned captions, texts left under left
// ones, and a sort mark leaves the caption where it was, whole: a column
// sized from its caption has room for the mark.
TEST_F(TableViewWxTest, HeadersAlignAsTheirColumns) {
  CDataListGrid& grid = OpenQuotes();
  std::set<int> alignments;
  int rightColumn = -1;
  for (int c = 0; c < grid.GetNumberCols(); ++c) {
    const int alignment = ColumnHeaderAlignment(grid, c);
    EXPECT_EQ(alignment, CellAlignment(grid, 0, c)) << c;
    alignments.insert(alignment);
    if (alignment == wxALIGN_RIGHT && rightColumn < 0) rightColumn = c;
  }
  EXPECT_EQ(ColumnHeaderAlignment(grid, 0), wxALIGN_LEFT);
  EXPECT_EQ(alignments, (std::set<int>{wxALIGN_LEFT, wxALIGN_RIGHT}));
  ASSERT_GT(rightColumn, 0);
  wxGridEvent click(grid.GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, &grid, -1, rightColumn);
  grid.ProcessWindowEvent(click);
  ASSERT_EQ(grid.GetListColumns()[rightColumn].image, 1);
  EXPECT_EQ(ColumnHeaderAlignment(grid, rightColumn), wxALIGN_RIGHT);
  ASSERT_LE(grid.GetColLabelValue(rightColumn).length(), CDataListCtrl::kCaptionWidthChars);
  EXPECT_EQ(ColumnShownCaption(grid, rightColumn), grid.GetColLabelValue(rightColumn));
  grid.Refresh();
  KvTest::SaveScreenshot(m_frame, "quotes_view_headers");
}

TEST_F(TableViewWxTest, ContextMenuOffersFilterColumnsAndActionsAndRunsThem) {
  CDataListGrid& grid = OpenQuotes();
  std::vector<std::wstring> items;
  int chosen = -1;
  grid.SetPopup([&](wxMenu& menu, const wxPoint&) {
    items.clear();
    for (wxMenuItem* item : menu.GetMenuItems()) items.push_back(item->GetItemLabelText().ToStdWstring());
    chosen = menu.GetMenuItems()[3]->GetId();
  });
  wxGridEvent right(grid.GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, &grid, 0, 1);
  grid.ProcessWindowEvent(right);
  EXPECT_EQ(items, (std::vector<std::wstring>{L"Фильтр", L"Столбцы", L"", L"КВП", L"График"}));
  EXPECT_EQ(chosen, Platform::ToWxId(40000));
  EXPECT_TRUE(grid.IsInSelection(0, 0));

  // "КВП" opens the row's order book with its I_NAME.
  wxCommandEvent command(wxEVT_MENU, chosen);
  grid.ProcessWindowEvent(command);
  ASSERT_NE(m_maker.m_manager, nullptr);
  ASSERT_EQ(m_maker.m_manager->views.size(), 1u);
  const CConfigNode& node = *m_maker.m_manager->views[0]->node;
  EXPECT_EQ(node.GetName(), "orderbook");
  EXPECT_EQ(node.GetAttribute("shortname"),
            std::string(grid.GetList().GetRepresentation()->GetBaseField(0, "I_NAME").ToText()));

  // A click on a header outside every column shows nothing.
  items.clear();
  grid.ShowContextMenu(0, grid.GetNumberCols() + 3, wxPoint(1, 1));
  EXPECT_TRUE(items.empty());
}

// The tables are made again while a row's menu is open (a catalog download
// runs inside the menu's loop), and the allocator may give the tapped row's
// table's address to its successor, where the row's record id names another
// instrument. Here the successor is put there on purpose: the tap on SBER
// must open no order book, not that other instrument's, and select nothing.
TEST_F(TableViewWxTest, AnActionChosenAfterItsRowsTableWasMadeAgainAtItsAddressRunsOnNothing) {
  CDataListGrid& grid = OpenQuotes();
  KvDb2::CBaseTableRepresentation& quotes = *grid.GetList().GetRepresentation();
  const auto& instruments = KvTest::GetSampleMarket().instruments;
  const auto sberbank = std::find_if(instruments.begin(), instruments.end(),
                                     [](const KvTest::SampleInstrument& i) { return i.code == std::string("SBER"); });
  ASSERT_NE(sberbank, instruments.end());
  const std::string sberName = sberbank->name;
  int sber = -1;
  for (uint32_t p = 0; p < quotes.GetRowCount() && sber < 0; ++p)
    if (std::string(quotes.GetBaseField(p, "I_NAME").ToText()) == sberName) sber = static_cast<int>(p);
  ASSERT_GE(sber, 0);
  int64_t key = -1;
  KvDb2::CTable* copy = quotes.GetTableAndRow(static_cast<uint32_t>(sber), nullptr, &key);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetLinkedTable(), nullptr) << "the quotes view reads the keyed copies";

  std::string nameAtKey;
  grid.SetPopup([&](wxMenu& menu, const wxPoint&) {
    // The copy goes and its successor takes the same storage, its rows
    // arriving in another order: SBER no longer first of them.
    std::vector<KvDb2::CRow> rows;
    for (const auto& [id, row] : copy->GetRowSet()->GetRows()) rows.push_back(row);
    std::stable_partition(rows.begin(), rows.end(), [&](const KvDb2::CRow& row) {
      return std::string(row.GetFieldOr(*copy, "I_NAME", CValue()).ToText()) != sberName;
    });
    std::rotate(rows.begin(), rows.end() - 1, rows.end());
    if (key == 0) std::swap(rows[0], rows[1]);
    KvDb2::CDataSource* source = copy->GetDataSource();
    KvDb2::CTable* linked = copy->GetLinkedTable();
    const std::string name = copy->GetName();
    const std::vector<KvDb2::CColumn> columns = copy->GetColumns();
    const int32_t keyColumn = copy->GetKeyColumn();
    copy->~CTable();
    new (copy) KvDb2::CTable(source, name, keyColumn, true);
    copy->SetColumns(columns);
    copy->Open();
    KvDb2::CTable::LinkClone(linked, copy);
    for (const KvDb2::CRow& row : rows) copy->InsertRow(row, false);
    nameAtKey = copy->GetField(key, "I_NAME").ToText();

    wxCommandEvent command(wxEVT_MENU, menu.GetMenuItems()[3]->GetId());
    grid.ProcessWindowEvent(command);
  });
  wxGridEvent right(grid.GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, &grid, sber, 1);
  grid.ProcessWindowEvent(right);
  ASSERT_FALSE(nameAtKey.empty());
  ASSERT_NE(nameAtKey, sberName) << "the successor must hold another instrument under the tapped row's id";
  ASSERT_NE(m_maker.m_manager, nullptr);
  for (const auto& opened : m_maker.m_manager->views)
    ADD_FAILURE() << "opened " << opened->node->GetName() << " of " << opened->node->GetAttribute("shortname")
                  << "; the successor's row there is " << nameAtKey;
  EXPECT_EQ(grid.GetList().GetSelectedRow(), -1);
  EXPECT_TRUE(grid.GetSelectedRows().empty());
}

// Up, Down, Page Up, Page Down, Home and End walk the rows: the selection
// moves, one row at a time stays selected and in view. Enter leaves the
// selected row where it is, and the keys walk on from it.
TEST_F(TableViewWxTest, TheKeysWalkTheRowsAndEnterKeepsTheRow) {
  CDataListGrid& grid = OpenQuotes();
  // A short window, so that a page is less than the rows.
  m_view->GetGrid()->SetSize(480, grid.GetColLabelSize() + 4 * grid.GetDefaultRowSize());
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the short list is never laid out";
  const int count = grid.GetNumberRows();
  const int page = grid.GetCountPerPage();
  ASSERT_GT(count, page + 1);
  grid.GetGridWindow()->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return grid.HasFocus(); }));
  wxUIActionSimulator keys;
  const struct {
    int key;
    int row;
  } steps[] = {{WXK_DOWN, 0},          {WXK_DOWN, 1},      {WXK_DOWN, 2},
               {WXK_RETURN, 2},        {WXK_UP, 1},        {WXK_NUMPAD_ENTER, 1},
               {WXK_DOWN, 2},          {WXK_END, count - 1}, {WXK_DOWN, count - 1},
               {WXK_PAGEUP, count - page}, {WXK_HOME, 0}, {WXK_UP, 0},
               {WXK_PAGEDOWN, page - 1}};
  for (const auto& step : steps) {
    keys.Char(step.key);
    EXPECT_TRUE(KvTest::PumpUntil([&] { return grid.GetCurrentRow() == step.row; }))
        << "key " << step.key << ": row " << grid.GetCurrentRow() << ", expected " << step.row;
    const wxArrayInt selected = grid.GetSelectedRows();
    ASSERT_EQ(selected.size(), 1u) << "key " << step.key;
    EXPECT_EQ(selected[0], step.row);
    EXPECT_TRUE(grid.IsVisible(step.row, 0, true)) << "key " << step.key;
  }
  grid.Refresh();
  KvTest::SaveScreenshot(m_frame, "quotes_view_walked");
}

// A selected row reads at 4.5:1 or more with and without focus, its rule's
// colours (a rise, a fall) kept, its plain cells tinted to show it.
TEST_F(TableViewWxTest, ASelectedRowIsLegibleWithAndWithoutFocusAndKeepsItsColours) {
  CDataListGrid& grid = OpenQuotes();
  const wxColour plain = grid.GetDefaultCellBackgroundColour();
  // Ticks until a row has a coloured cell.
  int row = -1;
  for (int tick = 0; tick < 60 && row < 0; ++tick) {
    m_server.Tick();
    Pump([] { return false; }, 50);
    for (int r = 0; r < grid.GetNumberRows() && row < 0; ++r)
      for (int c = 0; c < grid.GetNumberCols(); ++c)
        if (Background(grid, r, c) != plain) row = r;
  }
  ASSERT_GE(row, 0) << "no price change coloured a cell";
  grid.SelectListRow(row);
  for (bool focused : {true, false}) {
    int tinted = 0;
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
      wxGridCellRenderer* renderer = grid.GetCellRenderer(row, c);
      EXPECT_NE(dynamic_cast<CListCellRenderer*>(renderer), nullptr) << c;
      renderer->DecRef();
      const CSelectedCell unselected = grid.GetCellColours(row, c, false, focused);
      const CSelectedCell selected = grid.GetCellColours(row, c, true, focused);
      EXPECT_GE(ContrastRatio(selected.text, selected.background), kLegibleContrast) << c << " focused " << focused;
      EXPECT_GE(ContrastRatio(selected.frame, ToColorRef(plain)), 3.0) << focused;
      if (unselected.background == ToColorRef(plain)) {
        EXPECT_NE(selected.background, unselected.background) << c;
        ++tinted;
      } else {
        EXPECT_EQ(selected.background, unselected.background) << c << ": a rule's colour lost";
      }
    }
    EXPECT_GT(tinted, 0);
  }
  grid.GetGridWindow()->SetFocus();
  EXPECT_TRUE(KvTest::PumpUntil([&] { return grid.HasFocus(); }));
  EXPECT_TRUE(KvTest::PumpUntilRepainted(*grid.GetGridWindow()));
  KvTest::SaveScreenshot(m_frame, "quotes_view_selected_focused");
  // Focus elsewhere, as after a dialog: a control beside the list takes it.
  auto* other = new wxTextCtrl(m_frame, wxID_ANY, "", wxPoint(0, 290));
  other->SetFocus();
  KvTest::PumpUntil([&] { return !grid.HasFocus(); });
  EXPECT_FALSE(grid.HasFocus());
  EXPECT_TRUE(KvTest::PumpUntilRepainted(*grid.GetGridWindow()));
  KvTest::SaveScreenshot(m_frame, "quotes_view_selected_unfocused");
}

namespace {

std::vector<std::wstring> Labels(wxMenu& menu) {
  std::vector<std::wstring> labels;
  for (wxMenuItem* item : menu.GetMenuItems()) labels.push_back(item->GetItemLabelText().ToStdWstring());
  return labels;
}

}  // namespace

// The Menu key and Shift+F10 open the menu a tap-and-hold on the selected row
// opens, at that row and in the grid's current column; its action runs on
// that row's instrument. With no row selected it is the menu of a tap on no row.
TEST_F(TableViewWxTest, TheMenuKeyAndShiftF10OpenTheSelectedRowsMenuAtThatRow) {
  CDataListGrid& grid = OpenQuotes();
  KvDb2::CBaseTableRepresentation& quotes = *grid.GetList().GetRepresentation();
  int shown = 0;
  std::vector<std::wstring> items;
  wxPoint shownAt;
  int choose = -1;  // the item chosen from the menu, by position
  grid.SetPopup([&](wxMenu& menu, const wxPoint& point) {
    ++shown;
    items = Labels(menu);
    shownAt = point;
    if (choose < 0) return;
    wxCommandEvent command(wxEVT_MENU, menu.GetMenuItems()[static_cast<size_t>(choose)]->GetId());
    grid.ProcessWindowEvent(command);
  });
  grid.GetGridWindow()->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return grid.HasFocus(); }));
  wxUIActionSimulator keys;

  ASSERT_TRUE(grid.GetSelectedRows().empty());
  std::unique_ptr<wxMenu> onNoRow = grid.BuildContextMenu(-1, 0);
  ASSERT_NE(onNoRow, nullptr);
  keys.Char(WXK_MENU);
  ASSERT_TRUE(KvTest::PumpUntil([&] { return shown == 1; })) << "the Menu key opened nothing";
  EXPECT_EQ(items, Labels(*onNoRow));
  EXPECT_EQ(grid.GetList().GetContextRow(), -1);
  EXPECT_TRUE(grid.GetSelectedRows().empty());

  // A short window: the last row lies below it, and the menu brings it into view.
  grid.SetSize(480, grid.GetColLabelSize() + 4 * grid.GetDefaultRowSize());
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the short list is never laid out";
  const int last = grid.GetNumberRows() - 1;
  ASSERT_FALSE(grid.IsVisible(last, 0, false));
  const struct {
    const char* name;
    int key;
    int modifiers;
    int row;
    int column;
  } cases[] = {
      {"Menu", WXK_MENU, wxMOD_NONE, 1, 1},
      {"Shift+F10", WXK_F10, wxMOD_SHIFT, 2, 3},
      {"Menu on a row scrolled away", WXK_MENU, wxMOD_NONE, last, 2},
  };
  for (const auto& c : cases) {
    grid.MakeCellVisible(0, 0);
    KvTest::ClickCell(grid, c.row, c.column);
    ASSERT_EQ(grid.GetCurrentRow(), c.row) << c.name;
    grid.MakeCellVisible(0, 0);
    grid.GetGridWindow()->SetFocus();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return grid.HasFocus(); })) << c.name;
    const std::string name = quotes.GetBaseField(static_cast<uint32_t>(c.row), "I_NAME").ToText();
    choose = 3;
    const int before = shown;
    keys.Char(c.key, c.modifiers);
    ASSERT_TRUE(KvTest::PumpUntil([&] { return shown == before + 1; })) << c.name << " opened nothing";
    EXPECT_EQ(items, (std::vector<std::wstring>{L"Фильтр", L"Столбцы", L"", L"КВП", L"График"})) << c.name;
    EXPECT_EQ(grid.GetList().GetContextColumn(), c.column) << c.name;
    // At the row, which is in view.
    EXPECT_TRUE(grid.IsVisible(c.row, c.column, false)) << c.name;
    const wxRect cell = grid.CellToRect(c.row, c.column);
    wxPoint top;
    grid.CalcScrolledPosition(cell.x, cell.y, &top.x, &top.y);
    top += grid.GetGridWindow()->GetPosition();
    EXPECT_GE(shownAt.y, top.y) << c.name;
    EXPECT_LE(shownAt.y, top.y + cell.height) << c.name;
    // "КВП" opened that row's order book, and the row stays selected.
    ASSERT_NE(m_maker.m_manager, nullptr) << c.name;
    ASSERT_FALSE(m_maker.m_manager->views.empty()) << c.name;
    const CConfigNode& node = *m_maker.m_manager->views.back()->node;
    EXPECT_EQ(node.GetName(), "orderbook") << c.name;
    EXPECT_EQ(node.GetAttribute("shortname"), name) << c.name;
    ASSERT_EQ(grid.GetSelectedRows().size(), 1u) << c.name;
    EXPECT_EQ(grid.GetSelectedRows()[0], c.row) << c.name;
  }
  // One menu a key: a second one would be queued, and has run once the events are quiet.
  EXPECT_TRUE(KvTest::PumpUntilQuiet());
  EXPECT_EQ(shown, 1 + static_cast<int>(std::size(cases)));
}

// The real menu, opened with the Menu key, closes with Escape: nothing runs,
// and the list keeps the focus and its row.
TEST_F(TableViewWxTest, EscapeClosesTheMenuOpenedWithTheMenuKeyAndTheListKeepsTheFocus) {
  CDataListGrid& grid = OpenQuotes();
  KvTest::ClickCell(grid, 1, 1);
  grid.GetGridWindow()->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return grid.HasFocus(); }));
  bool opened = false;
  bool closed = false;
  grid.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    event.Skip();
    opened = true;
  });
  grid.Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
    event.Skip();
    closed = true;
  });
  // Escape once the menu is up, from inside its loop; again should it stay up.
  wxTimer escape;
  wxStopWatch since;
  long pressedAt = -1;
  escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!opened || closed) return;
    if (pressedAt >= 0 && since.Time() - pressedAt < 1000) return;
    pressedAt = since.Time();
    wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  escape.Start(50);
  wxUIActionSimulator().Char(WXK_MENU);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return opened && closed; }, KvTest::kHungMs))
      << "opened " << opened << ", closed " << closed;
  escape.Stop();
  EXPECT_TRUE(KvTest::PumpUntil([&] { return grid.HasFocus(); }, KvTest::kHungMs))
      << "the focus is in " << (wxWindow::FindFocus() ? KvTest::Describe(*wxWindow::FindFocus()) : "nothing");
  ASSERT_EQ(grid.GetSelectedRows().size(), 1u);
  EXPECT_EQ(grid.GetSelectedRows()[0], 1);
  ASSERT_NE(m_maker.m_manager, nullptr);
  EXPECT_TRUE(m_maker.m_manager->views.empty());
}

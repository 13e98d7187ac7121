// The data-bound list over a recording window: columns, the reactions to the
// representation's changes, sorting, the context menu and its commands, the
// filter and columns dialogs, cell texts and colours.

#include "app/tables/DataListCtrl.h"

#include <cctype>
#include <functional>
#include <new>

#include <gtest/gtest.h>

#include "app/tables/ColourRules.h"
#include "tabledb/TableRepresentation.h"
#include "tests/app/tables/TableViewFakes.h"
#include "tests/tabledb/RepresentationStubs.h"

namespace {

using Calls = std::vector<std::string>;
using KvTest::CFakeListSink;

class RecordingAction : public CTableAction {
 public:
  RecordingAction(std::vector<std::string>& log, std::string name, int32_t enabledRow)
      : m_log(log), m_name(std::move(name)), m_enabledRow(enabledRow) {}
  void Execute(KvDb2::CBaseTableRepresentation&, int32_t row) override {
    m_log.push_back(m_name + " " + std::to_string(row));
  }
  bool IsEnabled(KvDb2::CBaseTableRepresentation&, int32_t row) override {
    return m_enabledRow == -2 || row == m_enabledRow;
  }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
  int32_t m_enabledRow;
};

class DataListCtrlTest : public ::testing::Test {
 protected:
  DataListCtrlTest() {
    for (const auto& [code, text] : KvTest::StateTexts()) m_lookup.texts[code] = text;
    m_list.SetSink(&m_sink);
    m_list.SetDialogs(&m_dialogs);
  }

  // The orders table, every column shown, sorted by key ascending.
  void Bind(CListViewSettings settings = {}, std::unique_ptr<CRowHighlighter> rule = nullptr) {
    auto view = std::make_unique<KvDb2::CTableRepresentation>(&m_tables.source, "ORDERS_EQBR", nullptr, &m_lookup);
    ASSERT_TRUE(m_list.SetSource(settings, std::move(view), std::move(rule)));
  }
  void Orders(int count) {
    for (int i = 1; i <= count; ++i) m_tables.Order(*m_tables.orders, static_cast<uint32_t>(i), "SBER", 12 + i % 4);
  }

  KvTest::CViewTables m_tables;
  KvDb2Test::CMapLookup m_lookup;
  CFakeListSink m_sink;
  KvTest::CScriptedListDialogs m_dialogs;
  CDataListCtrl m_list;
};

}  // namespace

TEST_F(DataListCtrlTest, ConnectingBuildsColumnsFromWidthsCaptionsAndTypes) {
  Orders(3);
  CListViewSettings settings;
  settings.columnWidths[3] = 77;
  Bind(settings);
  EXPECT_EQ(m_sink.Take(), (Calls{"redraw off", "columns 5", "count 3 1", "redraw on"}));
  struct Expected {
    const wchar_t* caption;
    int32_t width;
    bool right;
    int32_t image;
  };
  // Captions measure 7 pixels a letter plus 6 and the room of the header's
  // marks (20), whether a column shows them or not; column 3's width is
  // remembered.
  const Expected expected[] = {{L"Номер", 61, false, 1},     {L"Бумага", 68, false, 0},
                               {L"Состояние", 89, false, 0}, {L"Цена", 77, true, 0},
                               {L"Количество", 96, true, 0}};
  ASSERT_EQ(m_sink.columns.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m_sink.columns[i].caption, expected[i].caption) << i;
    EXPECT_EQ(m_sink.columns[i].width, expected[i].width) << i;
    EXPECT_EQ(m_sink.columns[i].rightAligned, expected[i].right) << i;
    EXPECT_EQ(m_sink.columns[i].image, expected[i].image) << i;
  }
  EXPECT_EQ(m_list.GetSettings().visibleColumns, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m_list.GetSettings().columnWidths.at(0), 61);
}

TEST_F(DataListCtrlTest, CatalogWidthAndLongCaptions) {
  const std::vector<KvDb2::CColumn> columns = {
      KvTest::ViewColumn(0, 19, "KEY", L"Ключ", 0, true, 9),
      KvTest::ViewColumn(1, 8, "I_NOTE", L"Очень длинный заголовок")};
  m_tables.source.CreateTable("NOTES", columns, false, false, true)->Open();
  auto view = std::make_unique<KvDb2::CTableRepresentation>(&m_tables.source, "NOTES", nullptr, nullptr);
  m_list.SetSource({}, std::move(view), nullptr);
  ASSERT_EQ(m_sink.columns.size(), 2u);
  // 9 characters of view width give 10 average characters.
  EXPECT_EQ(m_sink.columns[0].width, 60);
  // Only the caption's first 12 characters count, and the marks' room.
  EXPECT_EQ(m_sink.columns[1].width, 12 * 7 + 6 + KvTest::CFakeListSink::kMarkWidth);
}

TEST_F(DataListCtrlTest, FollowsTheRepresentationByPosition) {
  Orders(30);
  Bind();
  m_sink.top = 10;
  m_sink.page = 5;
  m_sink.Take();
  struct Step {
    const char* what;
    int32_t position;
    Calls calls;
  };
  const Step steps[] = {
      {"insert", 20, {"count 30 3"}},  // below the page: only the count
      {"insert", 12, {"count 30 2"}},  // on the page
      {"insert", 3, {"count 30 2"}},   // above the page: the visible rows move down
      {"update", 12, {"row 12"}},
      {"update", 15, {"row 15"}},
      {"update", 16, {}},
      {"update", 9, {}},
      {"update", -1, {}},
      {"update", -2, {"count 30 2"}},
      {"delete", -1, {}},
      {"delete", 12, {"redraw off", "count 30 2", "visible 10", "redraw on"}},
      {"refreshed", 0, {"count 30 0"}},
      {"cleared", 0, {"count 0 0"}},
  };
  for (const Step& step : steps) {
    const std::string what = step.what;
    if (what == "insert") m_list.OnRowInserted(step.position, nullptr, nullptr);
    if (what == "update") m_list.OnRowUpdated(step.position, nullptr, nullptr);
    if (what == "delete") m_list.OnRowDeleted(step.position, nullptr, nullptr);
    if (what == "refreshed") m_list.OnRefreshed(nullptr);
    if (what == "cleared") m_list.OnCleared(nullptr);
    EXPECT_EQ(m_sink.Take(), step.calls) << what << " " << step.position;
  }
}

TEST_F(DataListCtrlTest, RowsDeletedToNothingAndDisconnection) {
  Orders(2);
  Bind();
  m_sink.top = 1;
  m_sink.Take();
  m_tables.source.ApplyDelete(*m_tables.orders, KvDb2Test::MakeRow(5, {{0, CValue(2u)}}), false, true);
  EXPECT_EQ(m_sink.Take(), (Calls{"redraw off", "count 1 2", "visible 0", "redraw on"}));
  m_tables.source.ApplyDelete(*m_tables.orders, KvDb2Test::MakeRow(5, {{0, CValue(1u)}}), false, true);
  EXPECT_EQ(m_sink.Take(), (Calls{"redraw off", "count 0 2", "redraw on"}));

  // A closed table leaves the list with no rows and no columns; without a
  // window nothing is told.
  m_tables.orders->Close();
  EXPECT_EQ(m_sink.Take(), (Calls{"redraw off", "count 0 0", "columns 0", "redraw on"}));
  m_list.SetSink(nullptr);
  m_tables.orders->Open();
  Orders(1);
  EXPECT_TRUE(m_sink.Take().empty());
  EXPECT_EQ(m_list.GetRowCount(), 1u);
}

TEST_F(DataListCtrlTest, HeaderTapsSortAndMarkTheColumn) {
  Orders(4);
  Bind();
  struct Tap {
    int32_t column;
    int32_t sortColumn;
    int32_t ascending;
    int32_t image;
  };
  const Tap taps[] = {{0, 0, 0, 2}, {0, 0, 1, 1}, {3, 3, 1, 1}, {3, 3, 0, 2}, {1, 1, 1, 1}};
  for (const Tap& tap : taps) {
    m_sink.Take();
    m_list.OnColumnClick(tap.column);
    EXPECT_EQ(m_list.GetSettings().sortColumn, tap.sortColumn);
    EXPECT_EQ(m_list.GetSettings().ascending, tap.ascending);
    EXPECT_EQ(m_sink.columns[tap.column].image, tap.image);
    for (size_t i = 0; i < m_sink.columns.size(); ++i)
      if (static_cast<int32_t>(i) != tap.column) {
        EXPECT_EQ(m_sink.columns[i].image, 0) << i;
      }
    EXPECT_EQ(m_sink.Take(), Calls{"all"});
  }
  // Price descending: 103, 102, ...
  m_list.OnColumnClick(3);
  m_list.OnColumnClick(3);
  EXPECT_EQ(m_list.GetCellText(0, 0), L"4");
  // A filtered, descending sort column shows image 5.
  m_dialogs.filterAnswer = {"100"};
  m_list.OnContextMenu(0, 3, *std::make_unique<CListContextMenu>());
  m_list.OnCommand(CDataListCtrl::kFilterCommand);
  EXPECT_EQ(m_list.GetHeaderImage(3), 5);
  EXPECT_EQ(m_list.GetHeaderImage(2), 0);
}

TEST_F(DataListCtrlTest, ContextMenuOffersEnabledActionsAndRunsOnlyThoseThatExist) {
  Orders(3);
  Bind();
  std::vector<std::string> log;
  m_list.AddAction(L"первое", std::make_unique<RecordingAction>(log, "first", -2));
  m_list.AddAction(L"второе", std::make_unique<RecordingAction>(log, "second", 1));
  CListContextMenu menu;
  // Outside every column: no menu.
  EXPECT_FALSE(m_list.OnContextMenu(1, -1, menu));
  EXPECT_FALSE(m_list.OnContextMenu(1, 5, menu));

  m_sink.Take();
  ASSERT_TRUE(m_list.OnContextMenu(1, 2, menu));
  EXPECT_EQ(m_sink.Take(), Calls{"select 1"});
  EXPECT_FALSE(menu.filterChecked);
  ASSERT_EQ(menu.actions.size(), 2u);
  EXPECT_EQ(menu.actions[0], std::make_pair(40000, std::wstring(L"первое")));
  EXPECT_EQ(menu.actions[1], std::make_pair(40001, std::wstring(L"второе")));
  m_list.OnCommand(40001);
  m_list.OnCommand(40002);
  m_list.OnCommand(40100);
  EXPECT_EQ(log, (std::vector<std::string>{"second 1"}));

  // A row past the end is no row.
  ASSERT_TRUE(m_list.OnContextMenu(7, 0, menu));
  EXPECT_EQ(m_list.GetContextRow(), -1);
  ASSERT_EQ(menu.actions.size(), 1u);
}

TEST_F(DataListCtrlTest, FilterListsDictionaryTextsAndKeepsCodes) {
  Orders(8);
  Bind();
  CListContextMenu menu;
  ASSERT_TRUE(m_list.OnContextMenu(0, 2, menu));
  m_dialogs.filterAnswer = {"14", "15"};
  m_list.OnCommand(CDataListCtrl::kFilterCommand);
  ASSERT_EQ(m_dialogs.choices.size(), 4u);
  // Listed by text: Active (12), Filled (14), Partly (15), Refused (13).
  const std::pair<const wchar_t*, const char*> listed[] = {
      {L"Active", "12"}, {L"Filled", "14"}, {L"Partly", "15"}, {L"Refused", "13"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m_dialogs.choices[i].text, listed[i].first);
    EXPECT_EQ(m_dialogs.choices[i].value, listed[i].second);
  }
  EXPECT_EQ(m_list.GetRowCount(), 4u);
  EXPECT_EQ(m_sink.columns[2].image, 3);
  EXPECT_EQ(m_sink.count, 4u);
  std::vector<CValue> kept;
  m_list.GetSettings().filter.GetFilterValues(2, kept);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_STREQ(kept[0].ToText(), "14");

  // The dialog shows what the filter keeps; the menu checks "Фильтр".
  ASSERT_TRUE(m_list.OnContextMenu(0, 2, menu));
  EXPECT_TRUE(menu.filterChecked);
  m_dialogs.answer = false;
  m_list.OnCommand(CDataListCtrl::kFilterCommand);
  EXPECT_EQ(m_dialogs.shownSelected, (std::set<std::string>{"14", "15"}));
  EXPECT_EQ(m_list.GetRowCount(), 4u);
}

TEST_F(DataListCtrlTest, ColumnsDialogSetsTheVisibleColumnsAndWidthsFollowTheirColumn) {
  Orders(2);
  Bind();
  CListContextMenu menu;
  ASSERT_TRUE(m_list.OnContextMenu(0, 3, menu));
  m_dialogs.columnsAnswer = {3, 1};
  m_sink.Take();
  m_list.OnCommand(CDataListCtrl::kColumnsCommand);
  EXPECT_EQ(m_dialogs.focusColumn, 3);
  EXPECT_EQ(m_dialogs.shownColumns, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m_list.GetSettings().visibleColumns, (std::vector<int32_t>{3, 1}));
  ASSERT_EQ(m_sink.columns.size(), 2u);
  EXPECT_EQ(m_sink.columns[0].caption, L"Цена");
  EXPECT_EQ(m_list.GetCellText(1, 0), L"100");
  m_list.OnColumnWidthChanged(0, 90);
  EXPECT_EQ(m_list.GetSettings().columnWidths.at(3), 90);
  m_list.OnColumnWidthChanged(7, 90);
  EXPECT_EQ(m_list.GetSettings().columnWidths.size(), 5u);
}

TEST_F(DataListCtrlTest, CellTextsAndColours) {
  Orders(2);
  Bind({}, std::make_unique<COrderStateCellHighlighter>());
  EXPECT_EQ(m_list.GetCellText(0, 2), L"Refused");
  EXPECT_EQ(m_list.GetCellText(1, 2), L"Filled");
  EXPECT_EQ(m_list.GetCellText(0, 3), L"100");
  EXPECT_EQ(m_list.GetCellText(5, 0), L"");
  EXPECT_EQ(m_list.GetCellText(0, 9), L"");
  std::vector<CCellColours> colours;
  m_list.GetRowColours(1, 5, colours);
  ASSERT_EQ(colours.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(colours[i].background, i == 2 ? kColourStrongGreen : kColourWindow) << i;
    EXPECT_EQ(colours[i].text, kColourWindowText) << i;
  }
  // A row that is gone takes the defaults.
  m_list.GetRowColours(9, 5, colours);
  for (const CCellColours& cell : colours) EXPECT_EQ(cell.background, kColourWindow);
}

namespace {

// Acts on, and is asked about, the order of a row: what it logs is that
// order's key, or "none" for no row.
class KeyAction : public CTableAction {
 public:
  explicit KeyAction(std::vector<std::string>& log) : m_log(log) {}
  void Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) override {
    m_log.push_back("run " + KeyOf(representation, row));
  }
  bool IsEnabled(KvDb2::CBaseTableRepresentation& representation, int32_t row) override {
    m_log.push_back("asked " + KeyOf(representation, row));
    return true;
  }

 private:
  static std::string KeyOf(KvDb2::CBaseTableRepresentation& representation, int32_t row) {
    return row < 0 ? "none" : std::to_string(representation.GetRowKey(static_cast<uint32_t>(row)));
  }
  std::vector<std::string>& m_log;
};

// Orders 1 to 5, all active, priced so that a higher key is cheaper; the
// list shows active orders only, sorted by key descending, newest first:
// 5, 4, 3, 2, 1.
class RowRecordTest : public DataListCtrlTest {
 public:
  using DataListCtrlTest::m_list;
  using DataListCtrlTest::m_tables;

  RowRecordTest() {
    for (uint32_t key = 1; key <= 5; ++key) m_tables.Order(*m_tables.orders, key, "SBER", 12, 100.0 - key);
    CListViewSettings settings;
    settings.ascending = 0;
    settings.filter.SetFilterValueByIndex(2, CValue(12));
    Bind(settings);
    m_list.AddAction(L"действие", std::make_unique<KeyAction>(m_log));
  }
  std::vector<int64_t> Keys() {
    std::vector<int64_t> keys;
    for (uint32_t p = 0; p < m_list.GetRowCount(); ++p) keys.push_back(m_list.GetRepresentation()->GetRowKey(p));
    return keys;
  }
  void Set(uint32_t key, size_t field, const CValue& value) {
    m_tables.source.ApplyUpdate(*m_tables.orders, KvDb2Test::MakeRow(5, {{0, CValue(key)}, {field, value}}), false,
                                true);
  }
  void Price(uint32_t key, double price) { Set(key, 3, CValue(price)); }
  // The orders table goes and a new one of its name is made in the same
  // storage, as a rebuild may be given the freed address again; the new
  // table holds another instrument's orders under the same keys.
  void RemakeOrdersAtTheSameAddress() {
    MakeOrdersAgainAtTheSameAddress();
    FillTheRemadeOrders({1, 2, 3, 4, 5});
  }
  // The same while the list has no window, so that nothing it is told of the
  // old table's end drops the choice: the new table's rows arrive once the
  // window is back, the chosen key first, and only the table's serial tells
  // the two tables apart.
  void RemakeOrdersAtTheSameAddressUnseen() {
    m_list.SetSink(nullptr);
    MakeOrdersAgainAtTheSameAddress();
    m_list.SetSink(&m_sink);
    FillTheRemadeOrders({3, 1, 2, 4, 5});
  }
  void MakeOrdersAgainAtTheSameAddress() {
    KvDb2::CTable* orders = m_tables.orders;
    orders->~CTable();
    new (orders) KvDb2::CTable(&m_tables.source, "ORDERS_EQBR", -1, true);
    orders->SetColumns(KvTest::OrderColumns());
    orders->Open();
  }
  void FillTheRemadeOrders(const std::vector<uint32_t>& keys) {
    for (uint32_t key : keys) m_tables.Order(*m_tables.orders, key, "GAZP", 12, 100.0 - key);
  }
  void Delete(uint32_t key) {
    m_tables.source.ApplyDelete(*m_tables.orders, KvDb2Test::MakeRow(5, {{0, CValue(key)}}), false, true);
  }
  // Where the row of a key stands now; -1 when it is not shown.
  int32_t PositionOfKey(int64_t key) {
    for (uint32_t p = 0; p < m_list.GetRowCount(); ++p)
      if (m_list.GetRepresentation()->GetRowKey(p) == key) return static_cast<int32_t>(p);
    return -1;
  }

 protected:
  std::vector<std::string> m_log;
};

// What happens to the rows while the menu is open, or while a row stays
// selected, and where the row of key 3 (position 2 at first) then stands.
struct RowMoveCase {
  const char* what;
  std::function<void(RowRecordTest&)> change;
  int32_t position;  // -1: gone
};

}  // namespace

class RowRecordCases : public RowRecordTest, public testing::WithParamInterface<RowMoveCase> {};

const RowMoveCase kRowMoves[] = {
    {"nothing", [](RowRecordTest&) {}, 2},
    {"an order inserted above", [](RowRecordTest& t) { t.m_tables.Order(*t.m_tables.orders, 6, "SBER", 12); }, 3},
    {"two inserted above and one deleted below",
     [](RowRecordTest& t) {
       t.m_tables.Order(*t.m_tables.orders, 6, "SBER", 12);
       t.m_tables.Order(*t.m_tables.orders, 7, "SBER", 12);
       t.Delete(1);
     },
     4},
    {"one above deleted", [](RowRecordTest& t) { t.Delete(5); }, 1},
    {"re-sorted by price", [](RowRecordTest& t) { t.m_list.OnColumnClick(3); }, 2},
    {"re-sorted by price, then it became the dearest",
     [](RowRecordTest& t) {
       t.m_list.OnColumnClick(3);
       t.Price(3, 200.0);
     },
     4},
    {"its price moved it under the list's sort",
     [](RowRecordTest& t) {
       t.m_list.OnColumnClick(3);
       t.m_list.OnColumnClick(3);
       t.Price(3, 150.0);
     },
     0},
    {"filled, so no longer shown", [](RowRecordTest& t) { t.Set(3, 2, CValue(14)); }, -1},
    {"deleted", [](RowRecordTest& t) { t.Delete(3); }, -1},
    {"the table cleared", [](RowRecordTest& t) { t.m_tables.source.ApplyClear(*t.m_tables.orders); }, -1},
    {"its table made again at the same address", [](RowRecordTest& t) { t.RemakeOrdersAtTheSameAddress(); }, -1},
    {"its table made again at the same address while the list had no window",
     [](RowRecordTest& t) { t.RemakeOrdersAtTheSameAddressUnseen(); }, -1},
};

INSTANTIATE_TEST_SUITE_P(DataListCtrl, RowRecordCases, testing::ValuesIn(kRowMoves),
                         [](const testing::TestParamInfo<RowMoveCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The action runs on the order that was tapped, found again wherever the
// changes put it; when that order is gone the choice runs nothing.
TEST_P(RowRecordCases, AContextActionRunsOnTheTappedRowWhereverItMoved) {
  ASSERT_EQ(Keys(), (std::vector<int64_t>{5, 4, 3, 2, 1}));
  CListContextMenu menu;
  ASSERT_TRUE(m_list.OnContextMenu(2, 1, menu));
  ASSERT_EQ(menu.actions.size(), 1u);
  EXPECT_EQ(m_log, std::vector<std::string>{"asked 3"});
  m_log.clear();
  GetParam().change(*this);
  EXPECT_EQ(m_list.GetContextRow(), GetParam().position);
  m_list.OnCommand(CDataListCtrl::kFirstActionCommand);
  EXPECT_EQ(m_log, GetParam().position < 0 ? std::vector<std::string>{} : std::vector<std::string>{"run 3"});
}

// The selection stays on its row and the window is told where that row is
// now; a row that went leaves nothing selected, also after later changes.
TEST_P(RowRecordCases, TheSelectionStaysOnItsRow) {
  m_list.OnRowSelected(2);
  m_sink.selected = 2;
  GetParam().change(*this);
  EXPECT_EQ(m_list.GetSelectedRow(), GetParam().position);
  EXPECT_EQ(m_sink.selected, GetParam().position);
  // An order that comes later takes nothing over.
  m_tables.Order(*m_tables.orders, 9, "SBER", 12);
  EXPECT_EQ(m_list.GetSelectedRow(), PositionOfKey(GetParam().position < 0 ? -1 : 3));
  EXPECT_EQ(m_sink.selected, m_list.GetSelectedRow());
}

// A selection kept while the list had no window to follow it in names a
// table that went: a table made later at its address is not that table.
TEST_F(RowRecordTest, TheSelectionOfAGoneTableSelectsNothingInATableMadeAtItsAddress) {
  m_list.OnRowSelected(2);
  m_list.SetSink(nullptr);
  RemakeOrdersAtTheSameAddress();
  ASSERT_EQ(Keys(), (std::vector<int64_t>{5, 4, 3, 2, 1}));
  m_list.SetSink(&m_sink);
  EXPECT_EQ(m_list.GetSelectedRow(), -1);
  m_tables.Order(*m_tables.orders, 6, "GAZP", 12);
  EXPECT_EQ(m_sink.selected, -1);
  EXPECT_EQ(m_list.GetSelectedRow(), -1);
}

TEST_F(RowRecordTest, TheWindowIsToldOnlyWhenTheSelectedRowMoved) {
  m_list.OnRowSelected(2);
  m_sink.selected = 2;
  m_sink.top = 0;
  m_sink.Take();
  Price(3, 10.0);  // in place: sorted by key
  EXPECT_EQ(m_sink.Take(), Calls{"row 2"});
  m_tables.Order(*m_tables.orders, 6, "SBER", 12);
  EXPECT_EQ(m_sink.Take(), (Calls{"count 6 2", "select 3"}));
  m_tables.Order(*m_tables.orders, 0, "SBER", 12);  // below it
  EXPECT_EQ(m_sink.Take(), Calls{"count 7 2"});
  // No row chosen: nothing is selected for it.
  m_list.OnRowSelected(-1);
  m_sink.selected = -1;
  m_tables.Order(*m_tables.orders, 8, "SBER", 12);
  EXPECT_EQ(m_sink.Take(), Calls{"count 8 2"});
  EXPECT_EQ(m_list.GetSelectedRow(), -1);
}

// A tap on no row runs the action with no row, whatever happens meanwhile.
TEST_F(RowRecordTest, ATapOnNoRowRunsWithNoRow) {
  CListContextMenu menu;
  ASSERT_TRUE(m_list.OnContextMenu(-1, 1, menu));
  m_tables.Order(*m_tables.orders, 6, "SBER", 12);
  m_list.OnCommand(CDataListCtrl::kFirstActionCommand);
  EXPECT_EQ(m_log, (std::vector<std::string>{"asked none", "run none"}));
}

// Hiding the sort column orders the view by key again, in the direction the
// user chose, and the key column's header shows it; hiding another column
// leaves the sort alone.
TEST_F(DataListCtrlTest, HidingTheSortColumnSortsByTheKey) {
  for (uint32_t key = 1; key <= 4; ++key) m_tables.Order(*m_tables.orders, key, "SBER", 12, 100.0 - key);
  struct Case {
    std::vector<int32_t> taps;  // header taps, in display columns
    std::vector<uint32_t> shown;
    int32_t sortColumn;
    int32_t ascending;
    std::vector<int64_t> keys;
    std::vector<int32_t> images;
  };
  const Case cases[] = {
      {{3, 3}, {0, 1, 2}, 0, 0, {4, 3, 2, 1}, {2, 0, 0}},  // price descending, hidden
      {{3}, {1, 2, 0}, 0, 1, {1, 2, 3, 4}, {0, 0, 1}},     // price ascending, hidden
      {{3, 3}, {0, 3, 1}, 3, 0, {1, 2, 3, 4}, {0, 2, 0}},  // price still shown
      {{0}, {1, 2}, 0, 0, {4, 3, 2, 1}, {0, 0}},           // by key descending, the key hidden
  };
  for (const Case& c : cases) {
    CFakeListSink sink;
    CDataListCtrl list;
    list.SetSink(&sink);
    list.SetDialogs(&m_dialogs);
    list.SetSource({}, std::make_unique<KvDb2::CTableRepresentation>(&m_tables.source, "ORDERS_EQBR", nullptr, nullptr),
                   nullptr);
    for (int32_t tap : c.taps) list.OnColumnClick(tap);
    CListContextMenu menu;
    ASSERT_TRUE(list.OnContextMenu(-1, 3, menu));
    m_dialogs.columnsAnswer = c.shown;
    list.OnCommand(CDataListCtrl::kColumnsCommand);
    const std::string name = "hidden to " + std::to_string(c.shown.size()) + " after " + std::to_string(c.taps.size());
    EXPECT_EQ(list.GetSettings().sortColumn, c.sortColumn) << name;
    EXPECT_EQ(list.GetSettings().ascending, c.ascending) << name;
    bool ascending = false;
    EXPECT_EQ(list.GetRepresentation()->GetSort(&ascending), c.sortColumn) << name;
    EXPECT_EQ(ascending, c.ascending == 1) << name;
    std::vector<int64_t> keys;
    for (uint32_t p = 0; p < list.GetRowCount(); ++p) keys.push_back(list.GetRepresentation()->GetRowKey(p));
    EXPECT_EQ(keys, c.keys) << name;
    std::vector<int32_t> images;
    for (const CListColumn& column : sink.columns) images.push_back(column.image);
    EXPECT_EQ(images, c.images) << name;
  }
}

// The view of one table: every change reaches the screen at the right
// display position, the row cache stays true, and the view follows its
// table across a close and a reopen.

#include "tabledb/TableRepresentation.h"

#include <gtest/gtest.h>

#include "tests/tabledb/RepresentationStubs.h"
#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;
using KvDb2::CTableFilter;
using KvDb2::CTableRepresentation;

namespace {

using Calls = std::vector<std::string>;

// Columns KEY (64-bit), I_NAME, PRICE, QTY, I_TXID, TRADEBOARD.
class TableViewTest : public ::testing::Test {
 protected:
  TableViewTest() : source(nullptr) {}

  CTable* MakeTable(const std::string& name = "QUOTES") {
    CTable* table = source.CreateTable(name, QuoteColumns(20), false, true, true);
    table->Open();
    return table;
  }
  void Put(CTable& table, int64_t key, double price, const char* board = "TQBR") {
    source.ApplyInsert(table,
                       MakeRow(6, {{0, CValue(key)},
                                   {1, CValue(("N" + std::to_string(key)).c_str())},
                                   {2, CValue(price)},
                                   {3, CValue(1)},
                                   {5, CValue(board)}}),
                       false, true);
  }
  void Change(CTable& table, int64_t key, size_t field, const CValue& value) {
    source.ApplyUpdate(table, MakeRow(6, {{0, CValue(key)}, {field, value}}), false, true);
  }
  void Remove(CTable& table, int64_t key) {
    source.ApplyDelete(table, MakeRow(1, {{0, CValue(key)}}), false, true);
  }
  static std::vector<int64_t> Keys(CTableRepresentation& view) {
    std::vector<int64_t> keys;
    for (uint32_t p = 0; p < view.GetRowCount(); ++p) keys.push_back(view.GetRowKey(p));
    return keys;
  }

  CStubDataSource source;
  CScreenLog screen;
};

}  // namespace

TEST_F(TableViewTest, DescendingFilteredViewReportsEveryChangeAtItsDisplayPosition) {
  CTable* table = MakeTable();
  Put(*table, -5, 10.0);
  Put(*table, 0, 10.0);
  Put(*table, 7, 30.0);
  Put(*table, 3, 20.0, "SMAL");

  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetColumns({0, 1, 2});
  view.SetSort(2, false);
  CTableFilter filter;
  filter.SetFilterValueByIndex(5, CValue("TQBR"));
  view.SetFilter(filter);
  ASSERT_TRUE(view.Connect());
  EXPECT_EQ(screen.Take(), Calls{"connected"});
  // Equal prices order by key, and the negative key comes first ascending.
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{7, 0, -5}));

  Put(*table, 9, 20.0);    // ascending index 2 of 4: display 1
  Put(*table, 4, 40.0);    // the ascending end is the top of a descending view
  Put(*table, 8, 5.0, "SMAL");
  Change(*table, 0, 2, CValue(35.0));  // sort value moves
  Change(*table, 7, 3, CValue(9));     // same price: in place
  Change(*table, 9, 5, CValue("SMAL"));  // filtered out by an update
  Change(*table, 3, 5, CValue("TQBR"));  // had no entry, passes now
  Remove(*table, -5);
  Remove(*table, 8);  // never shown
  EXPECT_EQ(screen.Take(), (Calls{"ins 1 9", "ins 0 4", "upd -2 0", "upd 2 7", "upd -2 9",
                                  "ins 3 3", "del 4 -5"}));
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{4, 0, 7, 3}));
  EXPECT_EQ(view.GetRowKey(4), -1);

  const CRow& row = view.GetRow(1);
  ASSERT_EQ(row.GetFieldCount(), 3u);
  EXPECT_EQ(row.GetField(0).ToInt64(), 0);
  EXPECT_STREQ(row.GetField(1).ToText(), "N0");
  EXPECT_EQ(row.GetField(2).ToDouble(), 35.0);

  // Keys are copied in ascending order whatever the direction.
  int64_t keys[3] = {};
  EXPECT_EQ(view.CopyRowKeys(keys, 0), 3u);
  EXPECT_EQ(std::vector<int64_t>(keys, keys + 3), (std::vector<int64_t>{3, 7, 0}));

  // Hidden rows still count for the filter dialog's values.
  std::set<std::string> boards = {"kept"};
  EXPECT_TRUE(view.GetDistinctValues(1, boards));
  EXPECT_EQ(boards, (std::set<std::string>{"N0", "N3", "N4", "N7", "N9", "kept"}));

  source.ApplyClear(*table);
  EXPECT_EQ(screen.Take(), Calls{"cleared QUOTES"});
  EXPECT_EQ(view.GetRowCount(), 0u);
}

TEST_F(TableViewTest, RowCacheFollowsDeletesAndIsDroppedByOtherChanges) {
  CTable* table = MakeTable();
  for (int64_t key = 1; key <= 5; ++key) Put(*table, key, 1.0);
  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetColumns({0, 1});
  ASSERT_TRUE(view.Connect());
  EXPECT_STREQ(view.GetRow(3).GetField(1).ToText(), "N4");

  // A silent change shows whether the next GetRow reads the table again.
  auto renameQuietly = [&](int64_t key, const char* name) {
    table->UpdateRow(MakeRow(6, {{0, CValue(key)}, {1, CValue(name)}}), nullptr, nullptr, true);
  };
  renameQuietly(4, "quiet");
  Remove(*table, 2);  // before the cached row: its index goes down by one
  EXPECT_STREQ(view.GetRow(2).GetField(1).ToText(), "N4");  // served from the cache
  EXPECT_EQ(view.GetRowKey(2), 4);

  Remove(*table, 4);  // the cached row itself
  EXPECT_STREQ(view.GetRow(2).GetField(1).ToText(), "N5");

  renameQuietly(5, "quiet5");
  Put(*table, 0, 1.0);  // inserted before the cached row: the cache is dropped
  EXPECT_STREQ(view.GetRow(3).GetField(1).ToText(), "quiet5");
  renameQuietly(5, "again");
  Change(*table, 1, 3, CValue(2));  // any update drops it
  EXPECT_STREQ(view.GetRow(3).GetField(1).ToText(), "again");
  EXPECT_EQ(screen.Take(), (Calls{"connected", "del 1 2", "del 2 4", "ins 0 0", "upd 1 1"}));
}

TEST_F(TableViewTest, WaitsForItsTableAndFollowsItAcrossCloseAndReopen) {
  CTableRepresentation view(&source, "ORDERS", &screen, nullptr);
  view.SetColumns({0, 2});
  EXPECT_FALSE(view.Connect());
  EXPECT_FALSE(view.IsConnected());
  CDataSource::WaitingSet waiting;
  CTable* table = source.CreateTable("ORDERS", QuoteColumns(20), false, false, true);
  ASSERT_TRUE(source.GetWaitingConsumers(*table, waiting));
  EXPECT_EQ(waiting.count(&view), 1u);

  table->Open();
  EXPECT_TRUE(view.IsConnected());
  Put(*table, 1, 5.0);
  Put(*table, 2, 6.0);
  table->Close();
  EXPECT_FALSE(view.IsConnected());
  EXPECT_EQ(view.GetRowCount(), 0u);
  EXPECT_EQ(screen.Take(), (Calls{"connected", "ins 0 1", "ins 1 2", "disconnected"}));

  // A catalog reload re-creates the table: the view comes back with it.
  source.removeTable(table);
  table = source.CreateTable("ORDERS", QuoteColumns(20), false, false, true);
  Put(*table, 8, 1.0);  // not open yet: refused
  table->Open();
  Put(*table, 9, 1.0);
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{9}));
  EXPECT_EQ(screen.Take(), (Calls{"connected", "ins 0 9"}));

  // Disconnect waits for the name again; a second one detaches the view.
  view.Disconnect();
  EXPECT_TRUE(source.GetWaitingConsumers(*table, waiting));
  view.Disconnect();
  waiting.clear();
  EXPECT_FALSE(source.GetWaitingConsumers(*table, waiting));
  table->Close();
  table->Open();
  EXPECT_FALSE(view.IsConnected());
  EXPECT_EQ(screen.Take(), (Calls{"disconnected", "disconnected"}));
}

TEST_F(TableViewTest, AViewOfATableThatStoresNoRowsAttachesAndDetachesWithIt) {
  CTableRepresentation view(&source, "TRANSACTIONS", &screen, nullptr);
  EXPECT_FALSE(view.Connect());
  CTable* table = source.CreateTable("TRANSACTIONS", QuoteColumns(20), false, false, false);
  table->Open();
  EXPECT_TRUE(view.IsConnected());
  EXPECT_EQ(view.GetRowCount(), 0u);
  table->Close();
  EXPECT_FALSE(view.IsConnected());
  // A catalog reload re-creates it in place and opens it again.
  source.CreateTable("TRANSACTIONS", QuoteColumns(20), false, true, false)->Open();
  EXPECT_TRUE(view.IsConnected());
  EXPECT_EQ(screen.Take(), (Calls{"connected", "disconnected", "connected"}));
}

TEST_F(TableViewTest, ADestroyedViewLeavesItsTableAndTheWaitingList) {
  CTable* table = MakeTable();
  {
    CTableRepresentation connected(&source, "QUOTES", &screen, nullptr);
    CTableRepresentation waiting(&source, "LATER", &screen, nullptr);
    connected.Connect();
    waiting.Connect();
  }
  EXPECT_EQ(table->GetConsumerCount(), 0u);
  CTable* later = source.CreateTable("LATER", QuoteColumns(20), false, false, true);
  CDataSource::WaitingSet waiting;
  EXPECT_FALSE(source.GetWaitingConsumers(*later, waiting));
  EXPECT_EQ(screen.Take(), Calls{"connected"});  // nothing while being destroyed
}

namespace {

struct ColumnCase {
  std::vector<uint32_t> asked;
  int32_t sort;
  std::vector<uint32_t> shown;
  int32_t sortAfter;
};

// KEY, I_NAME and TRADEBOARD are hidden by default.
const ColumnCase kColumnCases[] = {
    {{}, 2, {0, 1, 2, 3, 4, 5}, 2},
    {{UINT32_MAX}, 3, {2, 3, 4}, 3},
    {{5, 9, 1, 42}, 9, {5, 1}, 0},
    {{4}, -3, {4}, 0},
};

}  // namespace

TEST_F(TableViewTest, ConnectChoosesTheDisplayedColumns) {
  std::vector<CColumn> columns = QuoteColumns(20);
  for (size_t i : {0, 1, 5})
    columns[i] = CColumn(static_cast<uint32_t>(i), columns[i].GetName(), columns[i].GetType(),
                         columns[i].GetAcronym(), 0, "", 0, false, 10, false, false);
  CTable* table = source.CreateTable("QUOTES", columns, false, false, true);
  table->Open();
  source.ApplyInsert(*table,
                     MakeRow(6, {{0, CValue(int64_t{1})}, {1, CValue("A")}, {2, CValue(1.5)},
                                 {3, CValue(7)}, {4, CValue(9u)}, {5, CValue("B")}}),
                     false, true);
  for (const ColumnCase& c : kColumnCases) {
    CTableRepresentation view(&source, "QUOTES", nullptr, nullptr);
    view.SetColumns(c.asked);
    view.SetSort(c.sort, true);
    EXPECT_EQ(view.GetColumnCount(), 0u);
    ASSERT_TRUE(view.Connect());
    std::vector<uint32_t> shown;
    view.GetColumns(shown);
    EXPECT_EQ(shown, c.shown) << c.asked.size();
    EXPECT_EQ(view.GetSort(nullptr), c.sortAfter);
    const CRow& row = view.GetRow(0);
    ASSERT_EQ(row.GetFieldCount(), c.shown.size());
    for (size_t d = 0; d < c.shown.size(); ++d) {
      EXPECT_EQ(row.GetField(d), table->GetField(1, c.shown[d])) << d;
      EXPECT_EQ(view.GetBaseColumnIndex(static_cast<uint32_t>(d)), static_cast<int32_t>(c.shown[d]));
    }
    EXPECT_EQ(view.GetBaseColumnIndex(static_cast<uint32_t>(c.shown.size())), -1);
  }
}

TEST_F(TableViewTest, ColumnVisibilityChangeShowsOrHidesTheColumn) {
  std::vector<CColumn> columns = QuoteColumns(20);
  columns[2] = CColumn(2, "PRICE", 5, "PRICE", 0, "", 0, false, 10, false, false);
  CTable* table = source.CreateTable("QUOTES", columns, false, false, true);
  CTable* other = source.CreateTable("OTHER", QuoteColumns(20), false, false, true);

  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetColumns({1, 2});
  EXPECT_TRUE(view.OnColumnVisibilityChanged(2, *table));   // hidden now: removed
  EXPECT_TRUE(view.OnColumnVisibilityChanged(3, *table));   // visible, not shown: added
  EXPECT_FALSE(view.OnColumnVisibilityChanged(3, *table));  // nothing to change
  EXPECT_FALSE(view.OnColumnVisibilityChanged(6, *table));  // past the columns
  std::vector<uint32_t> shown;
  view.GetColumns(shown);
  EXPECT_EQ(shown, (std::vector<uint32_t>{1, 3}));

  ASSERT_TRUE(view.Connect());
  EXPECT_FALSE(view.OnColumnVisibilityChanged(2, *other));  // not its table
  EXPECT_EQ(screen.Take(), Calls{"connected"});
}

// A waiting view that asked for all columns, or for the visible ones, has
// no list of its own yet: it chooses when it connects, from the properties
// the table has then.
TEST_F(TableViewTest, ColumnVisibilityChangeLeavesAnUnchosenColumnListAlone) {
  CTableRepresentation all(&source, "QUOTES", nullptr, nullptr);
  CTableRepresentation visible(&source, "QUOTES", nullptr, nullptr);
  visible.SetColumns({UINT32_MAX});
  EXPECT_FALSE(all.Connect());
  EXPECT_FALSE(visible.Connect());
  std::vector<CColumn> columns = QuoteColumns(20);
  columns[2] = CColumn(2, "PRICE", 5, "PRICE", 0, "", 0, false, 10, false, false);
  CTable* table = source.CreateTable("QUOTES", columns, false, false, true);
  EXPECT_FALSE(table->NotifyColumnVisibility(3));
  EXPECT_FALSE(table->NotifyColumnVisibility(2));

  table->Open();
  std::vector<uint32_t> shown;
  all.GetColumns(shown);
  EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  visible.GetColumns(shown);
  EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 3, 4, 5}));
}

TEST_F(TableViewTest, ResortAndFilterChangesRebuildWithoutTellingTheScreen) {
  CTable* table = MakeTable();
  Put(*table, 1, 30.0);
  Put(*table, 2, 10.0, "SMAL");
  Put(*table, 3, 20.0);
  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetColumns({0, 2, 5});
  ASSERT_TRUE(view.Connect());
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{1, 2, 3}));

  EXPECT_TRUE(view.SetSortByPosition(1, true));
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{2, 3, 1}));
  EXPECT_TRUE(view.SetSortByPosition(1, false));  // read from the back
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{1, 3, 2}));

  EXPECT_TRUE(view.SetFilterValues(2, {"TQBR"}, true));
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{2}));
  EXPECT_TRUE(view.SetFilterValues(2, {}, false));  // removes the filter
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{1, 3, 2}));
  EXPECT_TRUE(view.SetFilterValues(0, {"3"}, false));  // key column: by number
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{3}));
  EXPECT_TRUE(view.ClearAllFilters());
  EXPECT_FALSE(view.ClearAllFilters());
  EXPECT_EQ(view.GetRowCount(), 3u);

  source.RefreshTable(*table);
  EXPECT_EQ(screen.Take(), (Calls{"connected", "refreshed QUOTES"}));
}

// Turning the direction re-sorts nothing, but every position now shows
// another row: the row held for position 0 must not be served again.
TEST_F(TableViewTest, TurningTheDirectionDropsTheRowCache) {
  CTable* table = MakeTable();
  for (int64_t key = 1; key <= 3; ++key) Put(*table, key, static_cast<double>(key));
  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetColumns({0, 2});
  view.SetSort(2, true);
  ASSERT_TRUE(view.Connect());
  EXPECT_EQ(view.GetRow(0).GetField(0).ToInt64(), 1);
  EXPECT_TRUE(view.SetSortByPosition(1, false));
  EXPECT_EQ(view.GetRow(0).GetField(0).ToInt64(), 3);
  EXPECT_EQ(view.GetRow(2).GetField(0).ToInt64(), 1);
}

TEST_F(TableViewTest, UpdateWithinTheToleranceThenAwayLeavesNoDuplicate) {
  CTable* table = MakeTable();
  Put(*table, 1, 10.0);
  Put(*table, 2, 10.0000000005);
  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetSort(2, true);
  ASSERT_TRUE(view.Connect());

  // Equal within the tolerance: in place, the entry keeps 10.0.
  Change(*table, 1, 2, CValue(10.000000001));
  // The old row's price no longer matches the entry's sort value.
  Change(*table, 1, 2, CValue(20.0));
  Remove(*table, 2);
  Change(*table, 1, 2, CValue(0.0));
  Remove(*table, 1);
  EXPECT_EQ(screen.Take(), (Calls{"connected", "upd 0 1", "upd -2 1", "del 0 2", "upd -2 1",
                                  "del 0 1"}));
  EXPECT_EQ(view.GetRowCount(), 0u);
}

TEST_F(TableViewTest, DictionaryColumnSortsByItsTextEvenWhenTheTextChanges) {
  std::vector<CColumn> columns = QuoteColumns(20);
  columns[3] = CColumn(3, "QTY", 3, "QTY", 0, "", 1, true, 10, false, false);
  CTable* table = source.CreateTable("QUOTES", columns, false, false, true);
  table->Open();
  CMapLookup lookup;
  lookup.texts = {{1, "B"}, {2, "C"}, {3, "A"}};
  for (int code = 1; code <= 3; ++code)
    source.ApplyInsert(*table, MakeRow(6, {{0, CValue(int64_t{code})}, {3, CValue(code)}}), false,
                       true);
  source.ApplyInsert(*table, MakeRow(6, {{0, CValue(int64_t{4})}, {3, CValue(99)}}), false, true);

  CTableRepresentation view(&source, "QUOTES", &screen, &lookup);
  view.SetSort(3, true);
  ASSERT_TRUE(view.Connect());
  EXPECT_TRUE(view.HasColumnDictionary(3));
  EXPECT_FALSE(view.HasColumnDictionary(2));
  // A code without a text sorts before every text, in one fixed place.
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{4, 3, 1, 2}));

  lookup.texts[1] = "Z";
  Change(*table, 1, 1, CValue("renamed"));
  Remove(*table, 1);
  EXPECT_EQ(screen.Take(), (Calls{"connected", "upd -2 1", "del 3 1"}));
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{4, 3, 2}));

  CValue code("C");
  EXPECT_TRUE(view.GetLookupKey(3, code));
  EXPECT_EQ(code.ToInt32(), 2);
}

TEST_F(TableViewTest, FailuresCarryTheirTexts) {
  CTableRepresentation view(&source, "QUOTES", nullptr, nullptr);
  const wchar_t kNotConnected[] = L"Representation is not connected";
  ExpectThrows([&] { view.GetBaseColumn(); }, L"KvDb2::CTableRepresentation::GetBaseColumn",
               kNotConnected);
  ExpectThrows([&] { view.GetTableAndRow(0, nullptr, nullptr); },
               L"KvDb2::CTableRepresentation::GetTableAndRow", kNotConnected);
  ExpectThrows([&] { view.GetTableByTableIndex(0); },
               L"KvDb2::CTableRepresentation::GetTableByTableIndex", kNotConnected);
  ExpectThrows([&] { view.GetBaseAcronymIndex("PRICE"); },
               L"KvDb2::CTableRepresentation::GetBaseAcronymIndex", L"Not Connected");
  ExpectThrows([&] { view.GetBaseField(0, "PRICE"); }, L"KvDb2::CTableRepresentation::GetBaseField",
               L"Not Connected");
  ExpectThrows([&] { view.GetBaseField(0, 2u); }, L"KvDb2::CTableRepresentation::GetBaseField",
               L"Not Connected");
  ExpectThrows([&] { view.GetRow(0); }, L"KvDb2::CTableRepresentation::GetRow",
               L"Row index is too large.");
  EXPECT_FALSE(view.HasColumnDictionary(0));
  int64_t keys[1];
  EXPECT_EQ(view.CopyRowKeys(keys, 0), 0u);

  CTable* table = MakeTable();
  Put(*table, 5, 1.0);
  ASSERT_TRUE(view.Connect());
  ExpectThrows([&] { view.GetRow(1); }, L"KvDb2::CTableRepresentation::GetRow",
               L"Row index is too large.");
  ExpectThrows([&] { view.GetTableAndRow(1, nullptr, nullptr); },
               L"KvDb2::CTableRepresentation::GetTableAndRow", L"Invalid row index");
  CRow row;
  int64_t key = 0;
  EXPECT_EQ(view.GetTableAndRow(0, &row, &key), table);
  EXPECT_EQ(key, 5);
  EXPECT_STREQ(row.GetField(1).ToText(), "N5");
  EXPECT_EQ(view.GetTableByTableIndex(7), table);
  EXPECT_EQ(view.GetBaseAcronymIndex("PRICE"), 2);
  EXPECT_EQ(view.GetBaseAcronymIndex("NONE"), -1);
  EXPECT_EQ(view.GetBaseField(0, "I_NAME"), CValue("N5"));
  EXPECT_EQ(view.GetBaseField(0, 2u), CValue(1.0));
  EXPECT_EQ(view.GetBaseColumn().size(), 6u);
  // A position past the count reaches the table as the all-ones key.
  ExpectThrows([&] { view.GetBaseField(3, 2u); }, L"KvDb2::CRowSet::FindRowConst",
               L"Key not found in RowSet");
}

TEST_F(TableViewTest, ListBuilderFormConnectsAtOnce) {
  CTable* table = MakeTable();
  Put(*table, 1, 3.0);
  Put(*table, 2, 1.0, "SMAL");
  Put(*table, 3, 2.0);
  const std::vector<uint32_t> columns = {1};
  CTableFilter filter;
  filter.SetFilterValueByIndex(5, CValue("TQBR"));
  CTableRepresentation view(&source, "QUOTES", &columns, &filter, 2, false, true);
  ASSERT_TRUE(view.IsConnected());
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{1, 3}));
  EXPECT_STREQ(view.GetRow(1).GetField(0).ToText(), "N3");
}

// A screen keeps a chosen row by its table and key: wherever a change puts
// the row, in either direction, FindPosition gives the position GetRowKey
// shows it at, and -1 once it is gone or for another table.
TEST_F(TableViewTest, FindsARowByItsTableAndKeyWhereverItStands) {
  CTable* table = MakeTable();
  CTable* other = MakeTable("OTHER");
  for (int64_t key = 1; key <= 5; ++key) Put(*table, key, 10.0 * key);
  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetColumns({0, 2, 5});
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 1), -1);  // not connected
  view.SetSort(2, false);
  ASSERT_TRUE(view.Connect());
  const auto everyRowFound = [&](const char* step) {
    for (uint32_t p = 0; p < view.GetRowCount(); ++p)
      EXPECT_EQ(view.FindPosition(table->GetSerial(), view.GetRowKey(p)), static_cast<int32_t>(p))
          << step << " " << p;
  };
  everyRowFound("connected");
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 3), 2);
  Put(*table, 6, 100.0);  // above it
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 3), 3);
  Change(*table, 3, 2, CValue(1000.0));  // moves it to the top
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 3), 0);
  everyRowFound("moved");
  EXPECT_TRUE(view.SetSortByPosition(1, true));
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 3), 5);
  everyRowFound("ascending");
  Change(*table, 3, 5, CValue("SMAL"));  // still shown: no filter
  EXPECT_TRUE(view.SetFilterValues(2, {"TQBR"}, false));
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 3), -1);
  everyRowFound("filtered");
  Remove(*table, 1);
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 1), -1);
  EXPECT_EQ(view.FindPosition(table->GetSerial(), 2), 0);
  EXPECT_EQ(view.FindPosition(other->GetSerial(), 2), -1);
  EXPECT_EQ(view.FindPosition(0, 2), -1);
}

// A sort column no longer shown can still order a connected view; the key
// order is column 0.
TEST_F(TableViewTest, SortsByABaseColumnWhetherShownOrNot) {
  CTable* table = MakeTable();
  Put(*table, 1, 30.0);
  Put(*table, 2, 10.0);
  Put(*table, 3, 20.0);
  CTableRepresentation view(&source, "QUOTES", &screen, nullptr);
  view.SetColumns({0, 5});
  ASSERT_TRUE(view.Connect());
  EXPECT_TRUE(view.SetSortColumn(2, false));
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{1, 3, 2}));
  EXPECT_FALSE(view.SetSortColumn(2, false));
  EXPECT_TRUE(view.SetSortColumn(0, false));
  EXPECT_EQ(Keys(view), (std::vector<int64_t>{3, 2, 1}));
  EXPECT_EQ(view.GetSortDirection(0), -1);
  EXPECT_EQ(screen.Take(), Calls{"connected"});
}

// The view over several tables: merged columns, entries from every table,
// the table name as a column, and each table followed on its own across a
// close and a reopen.

#include "tabledb/CompositeTableRepresentation.h"

#include <gtest/gtest.h>

#include "tests/tabledb/RepresentationStubs.h"
#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;
using KvDb2::CCompositeDefinition;
using KvDb2::CCompositeTableRepresentation;

namespace {

using Calls = std::vector<std::string>;

// Builds a column whose name and acronym are both acronym, with a fixed width of 10 and both
// trailing flags false.
CColumn Field(uint32_t id, uint32_t type, const std::string& acronym, const std::string& caption,
              int32_t dictionary, bool visible, uint32_t length) {
  return CColumn(id, acronym, type, acronym, length, caption, dictionary, visible, 10, false, false);
}

// PRICE is a double here and an integer in STOPS; the "Note" fields have no
// acronym; SIDE has another dictionary in each.
std::vector<CColumn> OrderColumns() {
  return {Field(0, 19, "KEY", "Key", 0, false, 0),      Field(1, 5, "PRICE", "Price", 0, true, 10),
          Field(2, 3, "QTY", "Qty", 0, false, 4),       Field(3, 8, "I_NONE", "Note", 0, true, 20),
          Field(4, 3, "SIDE", "Side", 7, true, 1)};
}

std::vector<CColumn> StopColumns() {
  return {Field(0, 19, "KEY", "Key", 0, false, 0),     Field(1, 3, "PRICE", "Price", 0, true, 12),
          Field(2, 3, "QTY", "Qty", 0, true, 2),       Field(3, 8, "I_NONE", "Note", 0, false, 30),
          Field(4, 8, "I_NONE", "Other", 0, true, 5),  Field(5, 3, "SIDE", "Side", 9, true, 1)};
}

class CompositeViewTest : public ::testing::Test {
 protected:
  // With withTable set, the expected screen entries end in the table name, as in ins 0 0 ORDERS.
  CompositeViewTest() : source(nullptr) { screen.withTable = true; }

  CTable* MakeTable(const std::string& name, const std::vector<CColumn>& columns) {
    CTable* table = source.CreateTable(name, columns, false, false, true);
    table->Open();
    return table;
  }
  // Adds the key as field 0, so callers list only the other fields, and sizes the row to the
  // table's own column count; both the views and the listener are told.
  void Put(CTable& table, uint32_t key, std::vector<std::pair<size_t, CValue>> fields) {
    fields.emplace_back(0, CValue(key));
    source.ApplyInsert(table, MakeRow(table.GetColumnCount(), std::move(fields)), false, true);
  }
  // Merges the named tables' columns as the view under test is given them, dropping the list of
  // visible columns.
  CCompositeDefinition Define(const std::vector<std::string>& names) {
    CCompositeDefinition definition;
    std::vector<uint32_t> visible;
    CCompositeTableRepresentation::BuildColumns(source, names, definition, visible);
    return definition;
  }
  // Lists the rows in displayed order as table name and key, such as STOPS 3.
  static std::vector<std::string> Rows(CCompositeTableRepresentation& view) {
    std::vector<std::string> rows;
    for (uint32_t p = 0; p < view.GetRowCount(); ++p) {
      int64_t key = 0;
      CTable* table = view.GetTableAndRow(p, nullptr, &key);
      rows.push_back(table->GetName() + " " + std::to_string(key));
    }
    return rows;
  }

  CStubDataSource source;
  CScreenLog screen;
};

struct MergedCase {
  const char* acronym;
  const char* caption;
  uint32_t type;
  uint32_t length;
  int32_t dictionary;
  bool visible;
};

// Expected merged columns by id: every table's KEY lands in SOURCE_RECID at 0, no table field goes
// to TABLE_INDEX at 1, and the rest follow in order of first appearance.
const MergedCase kMerged[] = {
    {"SOURCE_RECID", "SOURCE_RECID", 19, 0, 0, false},
    {"TABLE_INDEX", "TABLE_INDEX", 8, 128, 0, false},
    {"PRICE", "Price", 8, 12, 0, true},   // types differ: text; the longer length
    {"QTY", "Qty", 3, 4, 0, true},        // visible in one table is enough
    {"I_NONE", "Note", 8, 30, 0, true},   // merged by caption
    {"SIDE", "Side", 3, 1, 0, true},      // dictionaries differ: none
    {"I_NONE", "Other", 8, 5, 0, true},
};

}  // namespace

// Names match whatever their case and are stored upper-case; absent, which names no table, still
// gets an entry holding only its key. The tables and visible list passed in are replaced, while
// the label is left as it was.
TEST_F(CompositeViewTest, BuildColumnsMergesByAcronymAndByCaptionWithoutOne) {
  MakeTable("ORDERS", OrderColumns());
  MakeTable("STOPS", StopColumns());
  CCompositeDefinition definition;
  definition.label = "kept";
  definition.tables.push_back({"OLD", {0, 1}});
  std::vector<uint32_t> visible = {42};
  CCompositeTableRepresentation::BuildColumns(source, {"orders", "Stops", "absent"}, definition,
                                              visible);

  ASSERT_EQ(definition.columns.size(), std::size(kMerged));
  for (size_t k = 0; k < std::size(kMerged); ++k) {
    const CColumn& column = definition.columns[k];
    const MergedCase& c = kMerged[k];
    EXPECT_EQ(column.GetId(), k);
    EXPECT_EQ(column.GetAcronym(), c.acronym) << k;
    EXPECT_EQ(column.GetCaption(), c.caption) << k;
    EXPECT_EQ(column.GetName(), c.caption) << k;
    EXPECT_EQ(column.GetType(), c.type) << k;
    EXPECT_EQ(column.GetLength(), c.length) << k;
    EXPECT_EQ(column.GetDictionary(), c.dictionary) << k;
    EXPECT_EQ(column.IsVisible(), c.visible) << k;
  }
  // Visible lists the merged ids marked visible: PRICE, QTY, Note, SIDE and Other, 2 to 6.
  EXPECT_EQ(visible, (std::vector<uint32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(definition.label, "kept");
  ASSERT_EQ(definition.tables.size(), 3u);
  EXPECT_EQ(definition.tables[0].name, "ORDERS");
  // Positions map each table's column index to a merged id: ORDERS' KEY, PRICE, QTY, Note and SIDE
  // go to 0, 2, 3, 4 and 5.
  EXPECT_EQ(definition.tables[0].positions, (std::vector<int32_t>{0, 2, 3, 4, 5}));
  EXPECT_EQ(definition.tables[1].name, "STOPS");
  // STOPS' Other is new and takes id 6, SIDE having already got 5 from ORDERS; its Note joins
  // ORDERS' Note by caption.
  EXPECT_EQ(definition.tables[1].positions, (std::vector<int32_t>{0, 2, 3, 4, 6, 5}));
  EXPECT_EQ(definition.tables[2].name, "ABSENT");
  EXPECT_EQ(definition.tables[2].positions, (std::vector<int32_t>{0}));
}

TEST_F(CompositeViewTest, EntriesOfSeveralTablesSortedByTableNameAndFiltered) {
  CTable* orders = MakeTable("ORDERS", OrderColumns());
  CTable* stops = MakeTable("STOPS", StopColumns());
  Put(*orders, 1, {{1, CValue(10.0)}});
  Put(*orders, 2, {{1, CValue(30.0)}});
  Put(*stops, 1, {{1, CValue(20)}, {4, CValue("A")}});
  Put(*stops, 3, {{1, CValue(5)}, {3, CValue("n3")}, {4, CValue("Z")}});

  CCompositeTableRepresentation view(&source, Define({"ORDERS", "STOPS", "ABSENT"}), &screen,
                                     nullptr);
  // Shows key, table name, PRICE and Other, sorted by table name ascending.
  view.SetColumns({0, 1, 2, 6});
  view.SetSort(1, true);
  ASSERT_TRUE(view.Connect());
  EXPECT_EQ(view.GetTableCount(), 3u);
  // Equal keys in two tables are two entries.
  EXPECT_EQ(Rows(view), (Calls{"ORDERS 1", "ORDERS 2", "STOPS 1", "STOPS 3"}));

  // Row 2 is STOPS 1: PRICE 20 and Other A come from STOPS' columns 1 and 4, placed at merged ids
  // 2 and 6.
  const CRow& row = view.GetRow(2);
  ASSERT_EQ(row.GetFieldCount(), 4u);
  EXPECT_EQ(row.GetField(0).ToInt64(), 1);
  EXPECT_STREQ(row.GetField(1).ToText(), "STOPS");
  EXPECT_EQ(row.GetField(2), CValue(20));
  EXPECT_STREQ(row.GetField(3).ToText(), "A");
  EXPECT_TRUE(view.GetRow(0).GetField(3).IsEmpty());  // ORDERS has no "Other"
  EXPECT_EQ(view.GetBaseField(3, "I_NONE"), CValue("n3"));  // the first "I_NONE" column: Note
  EXPECT_TRUE(view.GetBaseField(3, 1u).IsEmpty());        // the table name is not a field

  Put(*orders, 0, {{1, CValue(1.0)}});
  Put(*stops, 2, {{1, CValue(1)}});
  source.ApplyUpdate(*orders, MakeRow(5, {{0, CValue(1u)}, {2, CValue(9)}}), false, true);
  source.ApplyDelete(*stops, MakeRow(1, {{0, CValue(1u)}}), false, true);
  // Screen entries read position, key and table: STOPS 2 enters at 4, after the three ORDERS rows
  // and STOPS 1, and the update and delete name the positions those rows held.
  EXPECT_EQ(screen.Take(), (Calls{"connected", "ins 0 0 ORDERS", "ins 4 2 STOPS",
                                  "upd 1 1 ORDERS", "del 3 1 STOPS"}));
  EXPECT_EQ(Rows(view), (Calls{"ORDERS 0", "ORDERS 1", "ORDERS 2", "STOPS 2", "STOPS 3"}));

  int64_t keys[4] = {};
  // CopyRowKeys takes a table index: 1 is STOPS, whose keys are 2 and 3 after the delete; 2 is
  // ABSENT, which has no rows.
  EXPECT_EQ(view.CopyRowKeys(keys, 1), 2u);
  EXPECT_EQ(std::vector<int64_t>(keys, keys + 2), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(view.CopyRowKeys(keys, 2), 0u);  // absent table

  std::set<std::string> names = {"dropped"};
  // The set is emptied first, and ABSENT is listed although it has no rows.
  EXPECT_TRUE(view.GetDistinctValues(1, names));
  EXPECT_EQ(names, (std::set<std::string>{"ABSENT", "ORDERS", "STOPS"}));

  // Filtering on the table name keeps that table's rows.
  EXPECT_TRUE(view.SetFilterValues(1, {"STOPS"}, false));
  EXPECT_EQ(Rows(view), (Calls{"STOPS 2", "STOPS 3"}));
  EXPECT_TRUE(view.ClearAllFilters());

  // PRICE mixes doubles and integers, so it sorts as text.
  EXPECT_TRUE(view.SetSortByPosition(2, true));
  // Compared as text, ORDERS 2 at 30 comes before STOPS 3 at 5, which a numeric order would
  // reverse.
  EXPECT_EQ(Rows(view), (Calls{"ORDERS 0", "STOPS 2", "ORDERS 1", "ORDERS 2", "STOPS 3"}));
  // ORDERS has no "Other": its rows sort as empty, not by their old values.
  EXPECT_TRUE(view.SetSortByPosition(3, false));
  EXPECT_EQ(Rows(view), (Calls{"STOPS 3", "STOPS 2", "ORDERS 2", "ORDERS 1", "ORDERS 0"}));
  // Sorting and filtering send nothing to the screen log.
  EXPECT_EQ(screen.Take(), Calls{});
}

TEST_F(CompositeViewTest, FollowsEachTableAcrossCloseAndReopen) {
  CTable* stops = MakeTable("STOPS", StopColumns());
  Put(*stops, 5, {{1, CValue(1)}});
  // ORDERS is absent while the columns are merged: its rows show only their
  // key and their table name.
  CCompositeTableRepresentation view(&source, Define({"ORDERS", "STOPS"}), &screen, nullptr);
  // With UINT32_MAX as its only column, Connect shows the merged columns marked visible.
  view.SetColumns({UINT32_MAX});
  ASSERT_TRUE(view.Connect());
  std::vector<uint32_t> shown;
  view.GetColumns(shown);
  EXPECT_EQ(shown, (std::vector<uint32_t>{2, 3, 5, 6}));  // "Note" is hidden in STOPS
  view.SetColumns({0, 1, 2});

  CTable* orders = MakeTable("ORDERS", OrderColumns());
  Put(*orders, 7, {{1, CValue(3.0)}, {4, CValue(1)}});
  // ORDERS, created after Connect, is picked up when it opens, and its row follows STOPS 5.
  EXPECT_EQ(Rows(view), (Calls{"STOPS 5", "ORDERS 7"}));
  const CRow& row = view.GetRow(1);
  EXPECT_EQ(row.GetField(0).ToInt64(), 7);
  EXPECT_STREQ(row.GetField(1).ToText(), "ORDERS");
  EXPECT_TRUE(row.GetField(2).IsEmpty());

  // Closing the table drops its rows, and the new ORDERS object opened later is followed in its
  // place under the same table index.
  orders->Close();
  EXPECT_EQ(Rows(view), Calls{"STOPS 5"});
  source.removeTable(orders);
  orders = MakeTable("ORDERS", OrderColumns());  // as after a catalog download
  Put(*orders, 8, {});
  EXPECT_EQ(Rows(view), (Calls{"STOPS 5", "ORDERS 8"}));
  EXPECT_EQ(view.GetTableByTableIndex(0), orders);
  // The view logs refreshed ORDERS on each open and cleared ORDERS on the close.
  EXPECT_EQ(screen.Take(), (Calls{"connected", "refreshed ORDERS", "ins 1 7 ORDERS",
                                  "cleared ORDERS", "refreshed ORDERS", "ins 1 8 ORDERS"}));

  // A table the definition does not name.
  CTable* other = MakeTable("OTHER", StopColumns());
  // Rows from a table outside the definition are refused with an exception rather than placed.
  ExpectThrows([&] { view.OnRowInserted(MakeRow(6, {{0, CValue(1u)}}), *other); },
               L"KvDb2::CCompositeTableRepresentation::GetTableIndex", L"Unknown table name");

  // Disconnected, it waits for nothing and follows nothing.
  view.Disconnect();
  // Disconnect leaves the table with no consumers, and after this close no consumer waits for
  // ORDERS.
  EXPECT_EQ(orders->GetConsumerCount(), 0u);
  orders->Close();
  CDataSource::WaitingSet waiting;
  EXPECT_FALSE(source.GetWaitingConsumers(*orders, waiting));
  EXPECT_EQ(screen.Take(), Calls{"disconnected"});
}

// Two fields of one table that share a merged column: the one shown is the
// one filtered and sorted on.
TEST_F(CompositeViewTest, TwoFieldsInOneMergedColumnAreShownFilteredAndSortedAlike) {
  // Both Note fields share acronym and caption, so they fall into one merged column, id 2.
  CTable* notes = MakeTable("NOTES", {Field(0, 19, "KEY", "Key", 0, false, 0),
                                      Field(1, 8, "I_NONE", "Note", 0, true, 4),
                                      Field(2, 8, "I_NONE", "Note", 0, true, 4)});
  Put(*notes, 1, {{1, CValue("a")}, {2, CValue("z")}});
  Put(*notes, 2, {{1, CValue("b")}, {2, CValue("y")}});
  CCompositeTableRepresentation view(&source, Define({"NOTES"}), nullptr, nullptr);
  view.SetColumns({0, 2});
  view.SetSort(2, true);
  ASSERT_TRUE(view.Connect());
  ASSERT_EQ(view.GetRowCount(), 2u);
  // Shown values come from the first field, a and b, sorted ascending; the second field's z and y
  // would have reversed them.
  EXPECT_STREQ(view.GetRow(0).GetField(1).ToText(), "a");
  EXPECT_STREQ(view.GetRow(1).GetField(1).ToText(), "b");

  // The filter on a keeps key 1, whose first field is a while its second is z.
  EXPECT_TRUE(view.SetFilterValues(1, {"a"}, false));
  ASSERT_EQ(view.GetRowCount(), 1u);
  EXPECT_EQ(view.GetRowKey(0), 1);
}

TEST_F(CompositeViewTest, EveryIndexIsChecked) {
  CTable* stops = MakeTable("STOPS", StopColumns());
  Put(*stops, 1, {{1, CValue(4)}});
  CCompositeTableRepresentation view(&source, Define({"ORDERS", "STOPS"}), nullptr, nullptr);
  // Before Connect each row access throws; GetTableByTableIndex throws for 2, past the two tables,
  // and for 0, ORDERS, which was never created.
  const wchar_t kWhere[] = L"KvDb2::CCompositeTableRepresentation::";
  auto where = [&](const wchar_t* operation) { return std::wstring(kWhere) + operation; };
  ExpectThrows([&] { view.GetRow(0); }, where(L"GetRow").c_str(), L"Not connected");
  ExpectThrows([&] { view.GetTableAndRow(0, nullptr, nullptr); }, where(L"GetTableAndRow").c_str(),
               L"Not Connected");
  ExpectThrows([&] { view.GetBaseAcronymIndex("KEY"); }, where(L"GetBaseAcronymIndex").c_str(),
               L"Not Connected");
  ExpectThrows([&] { view.GetBaseField(0, 2u); }, where(L"GetBaseField").c_str(), L"Not Connected");
  ExpectThrows([&] { view.GetTableByTableIndex(2); }, where(L"GetTableByTableIndex").c_str(),
               L"Table Index is too large");
  ExpectThrows([&] { view.GetTableByTableIndex(0); }, where(L"GetTableByTableIndex").c_str(),
               L"Table is not connected");

  ASSERT_TRUE(view.Connect());
  // Connected with the single row STOPS 1, index 1 is out of range for the throwing calls.
  ExpectThrows([&] { view.GetRow(1); }, where(L"GetRow").c_str(), L"Row index is too large.");
  ExpectThrows([&] { view.GetBaseField(1, 2u); }, where(L"GetBaseField").c_str(),
               L"Incorrect row index");
  ExpectThrows([&] { view.GetTableAndRow(1, nullptr, nullptr); }, where(L"GetTableAndRow").c_str(),
               L"Invalid row index");
  // These lookups answer -1, empty, false or 0 for an unknown index or name instead of throwing.
  EXPECT_EQ(view.GetRowKey(1), -1);
  EXPECT_EQ(view.GetBaseColumnIndex(99), -1);
  EXPECT_TRUE(view.GetBaseField(0, 999u).IsEmpty());
  EXPECT_TRUE(view.GetBaseField(0, "NOWHERE").IsEmpty());
  EXPECT_EQ(view.GetBaseField(0, "PRICE"), CValue(4));
  EXPECT_FALSE(view.HasColumnDictionary(999));
  CValue value(3);
  EXPECT_FALSE(view.GetLookupText(999, value));
  std::set<std::string> texts;
  EXPECT_FALSE(view.GetDistinctValues(99, texts));
  int64_t keys[2];
  EXPECT_EQ(view.CopyRowKeys(keys, 9), 0u);
  CRow row;
  // With a row pointer, GetTableAndRow copies the table's own row, where PRICE 4 stays at STOPS'
  // index 1.
  EXPECT_EQ(view.GetTableAndRow(0, &row, nullptr), stops);
  EXPECT_EQ(row.GetField(1), CValue(4));
}

// A catalog reload may re-create a table narrower or wider than it was when
// the columns were merged: the view reads it only as far as both reach.
TEST_F(CompositeViewTest, ATableRecreatedWithOtherColumnsIsReadAsFarAsItReaches) {
  CTable* stops = MakeTable("STOPS", StopColumns());
  CCompositeTableRepresentation view(&source, Define({"STOPS"}), &screen, nullptr);
  // Merged ids 5 and 6 are Other and SIDE, STOPS' columns 4 and 5.
  view.SetColumns({0, 2, 5, 6});  // key, PRICE, Other, SIDE
  view.SetSort(6, true);
  ASSERT_TRUE(view.Connect());

  stops->Close();
  source.removeTable(stops);
  std::vector<CColumn> narrow = StopColumns();
  // Only KEY, PRICE and QTY remain, so Other and SIDE lie past the new table's width.
  narrow.erase(narrow.begin() + 3, narrow.end());  // KEY, PRICE, QTY
  stops = MakeTable("STOPS", narrow);
  Put(*stops, 2, {{1, CValue(7)}});
  Put(*stops, 1, {{1, CValue(8)}});
  // Both rows tie on an empty SIDE; key 1 comes first, as the screen entry ins 0 1 STOPS also
  // shows.
  ASSERT_EQ(view.GetRowCount(), 2u);
  const CRow& row = view.GetRow(0);
  EXPECT_EQ(row.GetField(0).ToInt64(), 1);
  EXPECT_EQ(row.GetField(1), CValue(8));
  EXPECT_TRUE(row.GetField(2).IsEmpty());
  EXPECT_TRUE(row.GetField(3).IsEmpty());
  EXPECT_TRUE(view.GetBaseField(0, "SIDE").IsEmpty());
  std::set<std::string> sides;
  // Distinct values of position 3, SIDE, come back as an empty set rather than a failure.
  EXPECT_TRUE(view.GetDistinctValues(3, sides));
  EXPECT_TRUE(sides.empty());

  stops->Close();
  source.removeTable(stops);
  std::vector<CColumn> wide = StopColumns();
  // The wider table adds EXTRA as column 6, which the view ignores; SIDE stays at index 5 and
  // reads 1.
  wide.push_back(Field(6, 8, "EXTRA", "Extra", 0, true, 4));
  stops = MakeTable("STOPS", wide);
  Put(*stops, 3, {{5, CValue(1)}, {6, CValue("x")}});
  EXPECT_EQ(view.GetRow(0).GetField(3), CValue(1));
  EXPECT_EQ(screen.Take(), (Calls{"connected", "cleared STOPS", "refreshed STOPS", "ins 0 2 STOPS",
                                  "ins 0 1 STOPS", "cleared STOPS", "refreshed STOPS",
                                  "ins 0 3 STOPS"}));
}

// Equal keys in two tables are two rows, each found by its own table.
TEST_F(CompositeViewTest, FindsARowByItsTableAndKey) {
  CTable* orders = MakeTable("ORDERS", OrderColumns());
  CTable* stops = MakeTable("STOPS", StopColumns());
  Put(*orders, 1, {{1, CValue(10.0)}});
  Put(*orders, 2, {{1, CValue(30.0)}});
  Put(*stops, 1, {{1, CValue(20)}});
  CCompositeTableRepresentation view(&source, Define({"ORDERS", "STOPS", "ABSENT"}), &screen, nullptr);
  view.SetColumns({0, 1, 2});
  // FindPosition takes a table serial and a key, and answers -1 until the view is connected.
  EXPECT_EQ(view.FindPosition(orders->GetSerial(), 1), -1);  // not connected
  view.SetSort(1, false);
  ASSERT_TRUE(view.Connect());
  // Sorted by table name descending, STOPS comes first, then ORDERS 2 and ORDERS 1.
  EXPECT_EQ(Rows(view), (Calls{"STOPS 1", "ORDERS 2", "ORDERS 1"}));
  struct Case {
    CTable* table;
    int64_t key;
    int32_t position;
  };
  // STOPS holds no key 2, and serial 0, used for the null table, finds nothing.
  const Case cases[] = {{stops, 1, 0}, {orders, 2, 1}, {orders, 1, 2}, {stops, 2, -1}, {nullptr, 1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(view.FindPosition(c.table ? c.table->GetSerial() : 0, c.key), c.position) << c.key;
  source.ApplyDelete(*stops, MakeRow(1, {{0, CValue(1u)}}), false, true);
  EXPECT_EQ(view.FindPosition(stops->GetSerial(), 1), -1);
  // After STOPS 1 is deleted, ORDERS 1 moves up from position 2 to 1.
  EXPECT_EQ(view.FindPosition(orders->GetSerial(), 1), 1);
}

/*
 * Tests for CTable run against stubs: a recording listener, a stub data source that creates tables
 * and keeps views waiting for tables that are closed, and stub views that append every call they
 * get to a shared log as "name: event table args". Most cases use the fixture, which has the
 * source create a storing QUOTES table, opens it, attaches two views and then clears the log.
 * Assertions then read the table's own results alongside the log entries that prove which views
 * heard what, and in what order.
 */
#include "tabledb/Table.h"

#include <algorithm>
#include <new>

#include <gtest/gtest.h>

#include "tabledb/TableFilter.h"
#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;

namespace {

// Row with the key in field 0, price in field 2 and tx id in field 4; field 3 is left unset and
// reads back as 0, as the distinct-value check in ReadsOfStoredRows relies on.
CRow Quote(int64_t key, double price, uint32_t txId = 0) {
  return MakeRow(6, {{0, CValue(key)}, {1, CValue("SBER")}, {2, CValue(price)},
                     {4, CValue(txId)}, {5, CValue("TQBR")}});
}

// Used where the order of entries among views or the listener is not what the test pins down.
bool Contains(const Log& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

class TableTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not initializer order, so log must stay declared
  // first: the listener and the views hold it from construction.
  TableTest() : listener(log), source(&listener), first("first", log, &source), second("second", log, &source) {
    table = source.CreateTable("QUOTES", QuoteColumns(), false, false, true);
    table->Open();
    table->AddConsumer(&first);
    table->AddConsumer(&second);
    // Drops the events from opening and attaching, so each test's log starts empty.
    log.clear();
  }

  Log log;
  CRecordingListener listener;
  CStubDataSource source;
  CStubView first;
  CStubView second;
  CTable* table = nullptr;
};

}  // namespace

TEST(Table, StoringTableNeedsIntegerKeyColumn) {
  // Each accepted key type opens once; a second Open on an open table returns false instead of
  // throwing.
  for (uint32_t keyType : {3u, 19u, 20u, 21u}) {
    CTable table(nullptr, "T", -1, true);
    table.SetColumns(QuoteColumns(keyType));
    EXPECT_TRUE(table.Open()) << keyType;
    EXPECT_TRUE(table.IsOpen());
    EXPECT_FALSE(table.Open());
  }
  for (uint32_t keyType : {8u, 5u, 7u, 1u}) {
    CTable table(nullptr, "T", -1, true);
    table.SetColumns(QuoteColumns(keyType));
    // Rejected key types throw and leave the table closed.
    ExpectThrows([&] { table.Open(); }, L"KvDb2::CTable::Open",
                 L"Unable to store data in table with invalid key type.");
    EXPECT_FALSE(table.IsOpen());
  }
  // A table with no columns at all has no key column and fails the same way.
  CTable empty(nullptr, "T", -1, true);
  ExpectThrows([&] { empty.Open(); }, L"KvDb2::CTable::Open",
               L"Unable to store data in table with invalid key type.");
}

// A table's serial is its own: one made later has another, even in the
// storage of one that went, and none is 0, which names no table.
TEST(Table, ATableMadeAtAGoneOnesAddressHasAnotherSerial) {
  alignas(CTable) unsigned char storage[sizeof(CTable)];
  CTable* first = new (storage) CTable(nullptr, "QUOTES", -1, true);
  const uint64_t serial = first->GetSerial();
  // An object made by placement new must be destroyed explicitly before its storage is reused.
  first->~CTable();
  CTable* second = new (storage) CTable(nullptr, "QUOTES", -1, true);
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_NE(serial, 0u);
  EXPECT_GT(second->GetSerial(), serial);
  second->~CTable();
  // The two earlier tables took serial and a later one, so a third must lie above serial + 1.
  const CTable other(nullptr, "OTHER", -1, true);
  EXPECT_GT(other.GetSerial(), serial + 1);
}

TEST(Table, ColumnsAndTheirErrors) {
  CTable table(nullptr, "T", -1, true);
  // SetColumns returns how many columns it took, six here.
  EXPECT_EQ(table.SetColumns(QuoteColumns()), 6u);
  EXPECT_TRUE(table.HasColumns(QuoteColumns()));
  // The same names with a different key type do not count as the same columns.
  EXPECT_FALSE(table.HasColumns(QuoteColumns(3)));
  EXPECT_EQ(table.GetColumnType(2), 5u);
  EXPECT_EQ(table.GetColumnIndex("PRICE", -1), 2);
  EXPECT_EQ(table.GetColumnIndex("NOPE", -1), -1);
  EXPECT_EQ(table.FindColumn("QTY").GetId(), 3u);
  // Index 6 is one past the last of six columns.
  ExpectThrows([&] { table.GetColumn(6); }, L"KvDb2::CTable::GetColumn", L"Invalid column index.");
  ExpectThrows([&] { table.GetColumnRef(6); }, L"KvDb2::CTable::GetColumnRef",
               L"Invalid column index.");
  ExpectThrows([&] { table.FindColumn("NOPE"); }, L"KvDb2::CTable::FindColumn",
               L"Column not found.");
  // Two columns with one acronym: the later wins.
  std::vector<CColumn> twice = QuoteColumns();
  twice.push_back(Column(6, 5, "PRICE"));
  table.SetColumns(twice);
  EXPECT_EQ(table.GetColumnIndex("PRICE", -1), 6);
  table.SetColumns(QuoteColumns());
  ASSERT_TRUE(table.Open());
  // Once the table is open SetColumns is refused: it returns 0 and the six columns stay.
  EXPECT_EQ(table.SetColumns(twice), 0u);
  EXPECT_EQ(table.GetColumnCount(), 6u);
}

TEST_F(TableTest, WritesReachEveryView) {
  // A second insert with the same key is rejected.
  ASSERT_TRUE(table->InsertRow(Quote(5, 10.5), false));
  EXPECT_FALSE(table->InsertRow(Quote(5, 11.0), false));
  const CRow* stored = nullptr;
  CRow old;
  // The update carries only the key and the new price; stored points at the table's row and old
  // gets the price it replaced.
  ASSERT_TRUE(table->UpdateRow(MakeRow(6, {{0, CValue(5)}, {2, CValue(11.0)}}), &stored, &old, false));
  EXPECT_EQ(stored->GetField(2).ToDouble(), 11.0);
  EXPECT_EQ(old.GetField(2).ToDouble(), 10.5);
  // A one-field row holding the key is enough to delete; deleting or updating a gone key returns
  // false.
  ASSERT_TRUE(table->DeleteRow(MakeRow(1, {{0, CValue(5)}}), false));
  EXPECT_FALSE(table->DeleteRow(MakeRow(1, {{0, CValue(5)}}), false));
  EXPECT_FALSE(table->UpdateRow(Quote(5, 1.0), nullptr, nullptr, false));

  // Each view hears each change once; the order among views is the table's.
  for (const std::string view : {"first", "second"}) {
    const Log expected = {view + ": OnRowInserted QUOTES 5", view + ": OnRowUpdated QUOTES 5 old 5",
                          view + ": OnRowDeleted QUOTES 5"};
    Log heard;
    for (const auto& entry : log)
      if (entry.rfind(view + ":", 0) == 0) heard.push_back(entry);
    EXPECT_EQ(heard, expected);
  }
}

TEST_F(TableTest, OldRowIsCopiedOnlyWhenAViewReadsIt) {
  ASSERT_TRUE(table->InsertRow(Quote(5, 10.5), false));
  // With neither view reading the old row, both get the update without it.
  first.readsOldRow = false;
  second.readsOldRow = false;
  log.clear();
  ASSERT_TRUE(table->UpdateRow(Quote(5, 11.0), nullptr, nullptr, false));
  EXPECT_EQ(log, (Log{"first: OnRowUpdated QUOTES 5 no old", "second: OnRowUpdated QUOTES 5 no old"}));

  // The caller's request for the old row holds whatever the views read.
  CRow old;
  // A caller's request for the old row is honoured even when no view reads it: old receives the
  // previous price 11.0.
  ASSERT_TRUE(table->UpdateRow(Quote(5, 12.0), nullptr, &old, false));
  EXPECT_EQ(old.GetField(2).ToDouble(), 11.0);

  // Only second reads the old row, yet first's entry also shows it, so once one view asks, every
  // view gets it.
  second.readsOldRow = true;
  log.clear();
  ASSERT_TRUE(table->UpdateRow(Quote(5, 13.0), nullptr, nullptr, false));
  EXPECT_EQ(log, (Log{"first: OnRowUpdated QUOTES 5 old 5", "second: OnRowUpdated QUOTES 5 old 5"}));
}

TEST_F(TableTest, SilentWritesStoreWithoutTelling) {
  // The final true stores the change without telling any view, which the empty log at the end
  // confirms.
  EXPECT_TRUE(table->InsertRow(Quote(5, 10.5), true));
  EXPECT_TRUE(table->UpdateRow(Quote(5, 11.0), nullptr, nullptr, true));
  EXPECT_EQ(table->GetField(5, 2).ToDouble(), 11.0);
  EXPECT_TRUE(table->DeleteRow(Quote(5, 11.0), true));
  EXPECT_EQ(table->GetRowCount(), 0u);
  EXPECT_TRUE(log.empty());
}

TEST_F(TableTest, TracksTheLargestTxId) {
  // 40 is kept over the later 7, and the update's 0xFFFFFFF0 then raises it, so updates count as
  // well as inserts.
  table->InsertRow(Quote(1, 1.0, 40), true);
  table->InsertRow(Quote(2, 1.0, 7), true);
  table->UpdateRow(Quote(2, 1.0, 0xFFFFFFF0u), nullptr, nullptr, true);
  EXPECT_EQ(table->GetMaxTxId(), 0xFFFFFFF0u);
  table->ResetMaxTxId();
  EXPECT_EQ(table->GetMaxTxId(), 0u);
  // A row too short to reach the column leaves the maximum alone.
  table->InsertRow(MakeRow(2, {{0, CValue(3)}}), true);
  EXPECT_EQ(table->GetMaxTxId(), 0u);
}

TEST_F(TableTest, ClearAndRefreshTellViews) {
  table->InsertRow(Quote(1, 1.0), true);
  EXPECT_TRUE(table->ClearRows());
  EXPECT_EQ(table->GetRowCount(), 0u);
  EXPECT_TRUE(table->Refresh());
  EXPECT_TRUE(Contains(log, "first: OnTableCleared QUOTES"));
  EXPECT_TRUE(Contains(log, "second: OnTableRefresh QUOTES"));
  // Clear and refresh each reach both views: two events each, four in all.
  EXPECT_EQ(log.size(), 4u);
  table->RemoveConsumer(&first);
  table->RemoveConsumer(&second);
  // With no views attached, Refresh returns false.
  EXPECT_FALSE(table->Refresh());
}

TEST_F(TableTest, CloseMakesViewsWaitAndReopenAttachesThem) {
  // Closing detaches both views and parks them in the source's waiting set; a second Close returns
  // false.
  ASSERT_TRUE(table->Close());
  EXPECT_FALSE(table->Close());
  EXPECT_TRUE(Contains(log, "first: OnTableClose QUOTES"));
  EXPECT_TRUE(Contains(log, "second: OnTableClose QUOTES"));
  EXPECT_EQ(table->GetConsumerCount(), 0u);
  CDataSource::WaitingSet waiting;
  ASSERT_TRUE(source.GetWaitingConsumers(*table, waiting));
  EXPECT_EQ(waiting.size(), 2u);

  log.clear();
  // Reopening tells the listener first, then gives the waiting views OnTableOpen and attaches
  // them, which empties the waiting set.
  ASSERT_TRUE(table->Open());
  EXPECT_EQ(log.front(), "listener: OnTableOpened QUOTES");
  EXPECT_TRUE(Contains(log, "first: OnTableOpen QUOTES"));
  EXPECT_TRUE(Contains(log, "second: OnTableOpen QUOTES"));
  EXPECT_TRUE(table->HasConsumer(&first));
  EXPECT_FALSE(source.GetWaitingConsumers(*table, waiting));
}

TEST_F(TableTest, CloseEndsEvenWhenViewsStayOrThrow) {
  first.leavesOnClose = false;
  second.throwOnClose = true;
  // The throw from second still reaches the caller, yet the table ends closed with no consumers
  // and both views were told, including first, which did not leave on its own.
  ExpectThrows([&] { table->Close(); }, L"CStubView::OnTableClose", L"view failure");
  EXPECT_FALSE(table->IsOpen());
  EXPECT_EQ(table->GetConsumerCount(), 0u);
  EXPECT_TRUE(Contains(log, "first: OnTableClose QUOTES"));
  EXPECT_TRUE(Contains(log, "second: OnTableClose QUOTES"));
}

TEST_F(TableTest, ViewsMayComeAndGoWhileBeingTold) {
  CStubView late("late", log, &source);
  // Whichever view hears first removes the other and registers a third.
  auto reshuffle = [&](CStubView& other) {
    // Each hook runs inside the table's notification pass, changing its consumer list mid-walk.
    return [&, o = &other] {
      table->RemoveConsumer(o);
      table->AddConsumer(&late);
    };
  };
  first.onNextCall = reshuffle(second);
  second.onNextCall = reshuffle(first);
  ASSERT_TRUE(table->InsertRow(Quote(1, 1.0), false));
  // One entry only: the first view told removes the other before its turn, and late, added during
  // the pass, is not told about row 1.
  EXPECT_EQ(log.size(), 1u);
  log.clear();
  table->InsertRow(Quote(2, 1.0), false);
  // From the next write on, late is a consumer like any other.
  EXPECT_TRUE(Contains(log, "late: OnRowInserted QUOTES 2"));
  // late is destroyed before the fixture's table, so it is removed while the table still exists.
  table->RemoveConsumer(&late);
}

TEST_F(TableTest, ColumnVisibilityAsksViewsAndWaitingViews) {
  CStubView waiting("waiting", log, &source);
  // A view waiting in the source for QUOTES is asked about column visibility as well as attached
  // views.
  source.AddWaitingConsumer(&waiting, "QUOTES");
  EXPECT_TRUE(table->NotifyColumnVisibility(2));
  EXPECT_TRUE(Contains(log, "waiting: OnColumnVisibilityChanged QUOTES 2"));
  second.columnAnswer = false;
  log.clear();
  // One view answering false makes the whole result false.
  EXPECT_FALSE(table->NotifyColumnVisibility(2));
  EXPECT_EQ(log.size(), 3u);  // every view is still asked
  // Column 6 is out of range for six columns, so the call returns false.
  EXPECT_FALSE(table->NotifyColumnVisibility(6));
  source.RemoveWaitingConsumer(&waiting, "QUOTES");
}

TEST_F(TableTest, ReadsOfStoredRows) {
  table->InsertRow(Quote(5, 10.5), true);
  table->InsertRow(MakeRow(6, {{0, CValue(6)}, {3, CValue(42)}}), true);
  EXPECT_EQ(table->GetRowCount(), 2u);
  EXPECT_EQ(table->GetField(5, "PRICE").ToDouble(), 10.5);
  CRow row;
  table->GetRow(row, CValue(6));
  EXPECT_EQ(row.GetField(3).ToInt32(), 42);
  EXPECT_STREQ(table->FindRowConst(CValue(5)).GetField(1).ToText(), "SBER");
  std::set<int32_t> values;
  EXPECT_TRUE(table->GetDistinctValues(3, values));
  // Row 5 never set field 3, so its 0 joins row 6's 42.
  EXPECT_EQ(values, (std::set<int32_t>{0, 42}));
  EXPECT_FALSE(table->GetDistinctValues(6, values));
  // A missing key throws from the row set, a bad field index or acronym from the row.
  ExpectThrows([&] { table->GetField(7, 1); }, L"KvDb2::CRowSet::FindRowConst",
               L"Key not found in RowSet");
  ExpectThrows([&] { table->GetField(5, 9); }, L"KvDb2::CRow::GetField", L"Invalid get field index.");
  ExpectThrows([&] { table->GetField(5, "NOPE"); }, L"KvDb2::CRow::GetField",
               L"Invalid get field acronym.");
  KvDb2::CTableFilter filter;
  // Matches only row 6, the one row whose field 3 holds 42.
  filter.SetFilterValueByIndex(3, CValue(42));
  ASSERT_TRUE(table->FindRowByFilter(row, filter));
  EXPECT_EQ(row.GetField(0).ToInt32(), 6);
}

TEST(Table, ReadsWithoutStoredRowsSayTheTableStoresNoData) {
  CTable nonStoring(nullptr, "TX", -1, false);
  nonStoring.SetColumns(QuoteColumns(8));
  CTable closed(nullptr, "CLOSED", -1, true);
  closed.SetColumns(QuoteColumns());
  // A table that does not store rows and a storing one never opened fail reads alike: lookups
  // throw, while count, filter and distinct values quietly return empty or false.
  for (CTable* table : {&nonStoring, &closed}) {
    const std::wstring what = L"Table doesn`t store data";
    ExpectThrows([&] { table->GetField(1, 0); }, L"KvDb2::CTable::GetField", what);
    ExpectThrows([&] { table->GetField(1, "PRICE"); }, L"KvDb2::CTable::GetField", what);
    ExpectThrows([&] { table->FindRowConst(CValue(1)); }, L"KvDb2::CTable::FindRowConst", what);
    CRow row;
    ExpectThrows([&] { table->GetRow(row, CValue(1)); }, L"KvDb2::CTable::GetRow", what);
    EXPECT_EQ(table->GetRowCount(), 0u);
    EXPECT_FALSE(table->FindRowByFilter(row, KvDb2::CTableFilter()));
    std::set<int32_t> values;
    EXPECT_FALSE(table->GetDistinctValues(0, values));
  }
}

TEST(Table, NonStoringTableAnswersWritesWithoutStoring) {
  Log log;
  CStubView view("view", log);
  CTable table(nullptr, "TX", -1, false);
  table.SetColumns(QuoteColumns(8));
  EXPECT_FALSE(table.IsOpen());
  // A non-storing table opens once without needing an integer key; a second Open returns false.
  EXPECT_TRUE(table.Open());
  EXPECT_TRUE(table.IsOpen());
  EXPECT_FALSE(table.Open());
  table.AddConsumer(&view);
  const CRow row = Quote(5, 1.0);
  EXPECT_TRUE(table.InsertRow(row, false));
  const CRow* stored = nullptr;
  CRow old;
  // With nothing stored, stored points at the caller's own row and old is filled from that same
  // row.
  EXPECT_TRUE(table.UpdateRow(row, &stored, &old, false));
  EXPECT_EQ(stored, &row);
  EXPECT_EQ(old.GetField(2), row.GetField(2));
  EXPECT_TRUE(table.DeleteRow(row, false));
  EXPECT_TRUE(table.ClearRows());
  // Writes and clears on a non-storing table tell no view; only Close reaches it.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(table.Close());
  EXPECT_EQ(log, (Log{"view: OnTableClose TX"}));
}

TEST(Table, TableThatStoresNoRowsOpensAndClosesLikeAnyOther) {
  Log log;
  CRecordingListener listener(log);
  CStubDataSource source(&listener);
  CStubView view("view", log, &source);
  // The view waits for TX before the table exists, and creating the table neither opens it nor
  // tells anyone.
  source.AddWaitingConsumer(&view, "TX");
  CTable* table = source.CreateTable("TX", QuoteColumns(8), false, false, false);
  EXPECT_FALSE(table->IsOpen());
  EXPECT_TRUE(log.empty());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(table->Open());
    EXPECT_EQ(log, (Log{"listener: OnTableOpened TX", "view: OnTableOpen TX"}));
    EXPECT_TRUE(table->HasConsumer(&view));
    log.clear();
    // A catalog reload closes the table to give it its columns again.
    ASSERT_EQ(source.CreateTable("TX", QuoteColumns(8), false, true, false), table);
    EXPECT_FALSE(table->IsOpen());
    EXPECT_EQ(log, (Log{"view: OnTableClose TX"}));
    CDataSource::WaitingSet waiting;
    EXPECT_TRUE(source.GetWaitingConsumers(*table, waiting));
    log.clear();
  }
}

TEST(Table, DestroyedTableLetsItsViewsGo) {
  Log log;
  CStubView view("view", log);
  view.leavesOnClose = false;
  {
    // Destroying a table that was never opened still tells its views it closed, even one that does
    // not leave on close.
    CTable table(nullptr, "EMPTY", -1, false);  // never open: no columns
    table.AddConsumer(&view);
  }
  EXPECT_EQ(log, (Log{"view: OnTableClose EMPTY"}));
}

TEST_F(TableTest, RequestsGoToTheDataSourceAndChangeNothing) {
  EXPECT_TRUE(table->RequestInsertRow(Quote(1, 1.0)));
  EXPECT_TRUE(table->RequestUpdateRow(Quote(1, 1.0)));
  EXPECT_TRUE(table->RequestDeleteRow(Quote(1, 1.0)));
  // A key above 32 bits reaches the source unchanged, as deletedKeys shows.
  EXPECT_TRUE(table->RequestDeleteRowByKey(int64_t{1} << 40));
  EXPECT_EQ(source.requests,
            (Log{"insert QUOTES", "update QUOTES", "delete QUOTES", "delete QUOTES"}));
  EXPECT_EQ(source.deletedKeys.back(), int64_t{1} << 40);
  // Requests go only to the source; the table's rows stay as they were.
  EXPECT_EQ(table->GetRowCount(), 0u);
  table->InsertRow(Quote(1, 1.0), true);
  EXPECT_TRUE(table->RequestClear());  // the stub clears at once
  EXPECT_EQ(table->GetRowCount(), 0u);
}

TEST(Table, DictionaryLookupsNeedAResolverAndADictionary) {
  struct Resolver : KvDb2::CDictionaryResolver {
    bool Lookup(int32_t dictionary, CValue& value) override {
      // Returns the dictionary number as the value, so the result shows which dictionary was used.
      value = CValue(dictionary);
      return true;
    }
    bool LookupReverse(int32_t, CValue&) override { return true; }
  } resolver;
  CTable table(nullptr, "T", -1, true);
  std::vector<CColumn> columns = QuoteColumns();
  columns[1] = CColumn(1, "I_NAME", 8, "I_NAME", 0, "", 9, true, 10, false, false);
  table.SetColumns(columns);
  CValue value("x");
  // Without a resolver no lookup can succeed.
  EXPECT_FALSE(table.LookupDictionary(1, value));
  table.SetDictionaryResolver(&resolver);
  // Column 2 has no dictionary, so the resolver is not enough.
  EXPECT_FALSE(table.LookupDictionary(2, value));  // no dictionary
  EXPECT_TRUE(table.LookupDictionary(1, value));
  EXPECT_EQ(value.ToInt32(), 9);
  EXPECT_TRUE(table.LookupDictionaryReverse(1, value));
}

/*
 * Tests CDataSource through its stub: creating, finding, removing and cloning tables, applying row
 * writes, and the consumers waiting for a table by name. A stub view consumes the open QUOTES
 * table and a recording listener watches the source; both write into one log, so tests check who
 * was told what and in which order.
 */
#include "tabledb/DataSource.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;

namespace {

// A six-field QUOTES row: key at 0, the text SBER at 1 and the price at 2.
CRow Quote(int64_t key, double price) {
  return MakeRow(6, {{0, CValue(key)}, {1, CValue("SBER")}, {2, CValue(price)}});
}

class DataSourceTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: the listener and view write into log, and the view and
  // table need the source; the log is cleared so each test sees only its own calls.
  DataSourceTest() : listener(log), source(&listener), view("view", log, &source) {
    quotes = source.CreateTable("QUOTES", QuoteColumns(), false, false, true);
    quotes->Open();
    quotes->AddConsumer(&view);
    log.clear();
  }

  Log log;
  CRecordingListener listener;
  CStubDataSource source;
  CStubView view;
  CTable* quotes = nullptr;
};

}  // namespace

TEST_F(DataSourceTest, CreatingAnExistingNameThrowsUnlessReused) {
  // With the fourth argument false an existing name throws; with it true the same table object is
  // reused, closed and widened to 7 columns.
  ExpectThrows([&] { source.CreateTable("QUOTES", QuoteColumns(), true, false, true); },
               L"KvDb2::CDataSource::addTable", L"Failed to add new table QUOTES to schema");
  quotes->InsertRow(Quote(1, 1.0), true);
  std::vector<CColumn> wider = QuoteColumns();
  wider.push_back(Column(6, 5, "YIELD"));
  CTable* reused = source.CreateTable("QUOTES", wider, true, true, true);
  EXPECT_EQ(reused, quotes);
  EXPECT_FALSE(quotes->IsOpen());
  EXPECT_EQ(quotes->GetColumnCount(), 7u);
  // The view hears the close before the listener hears the creation.
  EXPECT_EQ(log, (Log{"view: OnTableClose QUOTES", "listener: OnTableCreated QUOTES"}));
  // The view waits and comes back when the re-created table opens.
  log.clear();
  quotes->Open();
  EXPECT_EQ(log, (Log{"listener: OnTableOpened QUOTES", "view: OnTableOpen QUOTES"}));
}

TEST_F(DataSourceTest, FindAndRemoveTables) {
  EXPECT_EQ(&source.FindTable("QUOTES"), quotes);
  EXPECT_EQ(source.GetTable("NONE"), nullptr);
  ExpectThrows([&] { source.FindTable("NONE"); }, L"KvDb2::CDataSource::FindTable",
               L"Failed to find table NONE in schema");
  // A table of the same name that the source does not hold is not removed.
  CTable stranger(nullptr, "QUOTES", -1, true);
  EXPECT_FALSE(source.removeTable(&stranger));
  EXPECT_TRUE(source.removeTable(quotes));
  EXPECT_EQ(source.GetTable("QUOTES"), nullptr);
  EXPECT_EQ(log, (Log{"view: OnTableClose QUOTES"}));
}

TEST_F(DataSourceTest, CloneIsOpenedBeforeItIsAnnounced) {
  CTable* names = source.CreateTable("NAMES", QuoteColumns(), false, false, false);
  CStubView waiting("waiting", log, &source);
  source.AddWaitingConsumer(&waiting, "NAMES*");
  log.clear();
  // The clone, named after its table with a trailing star, opens and reaches its waiting view
  // before the listener hears it was created.
  CTable* clone = source.CloneTable(*names, 1);
  EXPECT_EQ(log, (Log{"listener: OnTableOpened NAMES*", "waiting: OnTableOpen NAMES*",
                      "listener: OnTableCreated NAMES*"}));
  EXPECT_TRUE(clone->HasConsumer(&waiting));
}

TEST_F(DataSourceTest, FailedCloneLeavesNothingBehind) {
  CTable* names = source.CreateTable("NAMES", QuoteColumns(), false, false, false);
  // The key column index must lie within the six columns: 6 and -1 are both refused.
  ExpectThrows([&] { source.CloneTable(*names, 6); }, L"KvDb2::CDataSource::CloneTable",
               L"Invalid key column index.");
  ExpectThrows([&] { source.CloneTable(*names, -1); }, L"KvDb2::CDataSource::CloneTable",
               L"Invalid key column index.");
  // A view that fails while the clone opens: the clone goes away again.
  CStubView failing("failing", log, &source);
  failing.onNextCall = [] { throw Win32::CException(L"failing", L"open failure"); };
  source.AddWaitingConsumer(&failing, "NAMES*");
  // The waiting view's throw while the clone opens leaves the source without the clone and the
  // original unlinked, so the same name can be cloned again.
  ExpectThrows([&] { source.CloneTable(*names, 1); }, L"failing", L"open failure");
  EXPECT_EQ(source.GetTable("NAMES*"), nullptr);
  EXPECT_EQ(names->GetLinkedTable(), nullptr);
  // The name is free for a later clone.
  EXPECT_NE(source.CloneTable(*names, 1), nullptr);
}

TEST_F(DataSourceTest, WriteFallsBackToTheOtherOperation) {
  struct Case {
    bool insertFirst;
    bool stored;
    const char* heard;
  };
  // Each case ends with the listener hearing the operation that succeeded: insert when no row 1
  // was stored, update when one was, whichever was tried first.
  const Case cases[] = {{true, false, "listener: OnRowInserted QUOTES 1"},
                        {true, true, "listener: OnRowUpdated QUOTES 1 old 1"},
                        {false, false, "listener: OnRowInserted QUOTES 1"},
                        {false, true, "listener: OnRowUpdated QUOTES 1 old 1"}};
  for (const auto& c : cases) {
    quotes->ClearRows();
    if (c.stored) quotes->InsertRow(Quote(1, 1.0), true);
    log.clear();
    EXPECT_TRUE(source.ApplyWrite(*quotes, Quote(1, 2.0), false, c.insertFirst));
    // Two log lines per write: the view first, then the listener.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], c.heard) << c.insertFirst << c.stored;
    EXPECT_EQ(quotes->GetField(1, 2).ToDouble(), 2.0);
  }
  // Neither works: a row without a key.
  EXPECT_FALSE(source.ApplyWrite(*quotes, MakeRow(6, {{2, CValue(3.0)}}), false, true));
}

TEST_F(DataSourceTest, ViewsHearBeforeTheListener) {
  source.ApplyInsert(*quotes, Quote(1, 1.0), false, true);
  source.ApplyUpdate(*quotes, Quote(1, 2.0), false, true);
  source.ApplyDelete(*quotes, MakeRow(1, {{0, CValue(1)}}), false, true);
  source.ApplyClear(*quotes);
  EXPECT_EQ(log, (Log{"view: OnRowInserted QUOTES 1", "listener: OnRowInserted QUOTES 1",
                      "view: OnRowUpdated QUOTES 1 old 1", "listener: OnRowUpdated QUOTES 1 old 1",
                      "view: OnRowDeleted QUOTES 1", "listener: OnRowDeleted QUOTES 1",
                      "view: OnTableCleared QUOTES", "listener: OnTableCleared QUOTES"}));
}

TEST_F(DataSourceTest, NotifyFlagAndSilentFlagAreIndependent) {
  // The third argument true keeps the views from hearing and the fourth false keeps the listener
  // from hearing: the insert reaches only the listener, the update only the view.
  source.ApplyInsert(*quotes, Quote(1, 1.0), true, true);
  source.ApplyUpdate(*quotes, Quote(1, 2.0), false, false);
  EXPECT_EQ(log, (Log{"listener: OnRowInserted QUOTES 1", "view: OnRowUpdated QUOTES 1 old 1"}));
  log.clear();
  // With both off, the delete still removes the row though nobody is told.
  EXPECT_TRUE(source.ApplyDelete(*quotes, MakeRow(1, {{0, CValue(1)}}), true, false));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(quotes->GetRowCount(), 0u);
}

TEST_F(DataSourceTest, DeleteHandsTheStoredRowOnAndRefusesAbsentKeys) {
  source.ApplyInsert(*quotes, Quote(1, 1.0), true, false);
  ASSERT_TRUE(source.ApplyDelete(*quotes, MakeRow(1, {{0, CValue(1)}}), false, true));
  // The listener is given the stored six-field row, not the one-field key row passed in.
  EXPECT_EQ(listener.lastRowWidth, 6u);
  log.clear();
  // A key no longer stored, and a row with no key, are refused without telling anyone.
  EXPECT_FALSE(source.ApplyDelete(*quotes, MakeRow(1, {{0, CValue(1)}}), false, true));
  EXPECT_FALSE(source.ApplyDelete(*quotes, MakeRow(1, {}), false, true));
  EXPECT_TRUE(log.empty());
}

TEST_F(DataSourceTest, DeleteFromNonStoringTableTellsTheListenerAFullWidthRow) {
  // ORDERS is created with its last argument false; a delete there still succeeds, and the
  // listener gets a row six fields wide rather than the single key field given.
  CTable* orders = source.CreateTable("ORDERS", QuoteColumns(8), false, false, false);
  EXPECT_TRUE(source.ApplyDelete(*orders, MakeRow(1, {{0, CValue(9)}}), false, true));
  EXPECT_EQ(log, (Log{"listener: OnRowDeleted ORDERS 9"}));
  EXPECT_EQ(listener.lastRowWidth, 6u);
  log.clear();
  EXPECT_TRUE(source.ApplyDelete(*orders, MakeRow(1, {{0, CValue(9)}}), false, false));
  EXPECT_TRUE(log.empty());
}

TEST_F(DataSourceTest, ListenerFailuresNeverUndoOrLeak) {
  listener.throws = true;
  EXPECT_TRUE(source.ApplyInsert(*quotes, Quote(1, 1.0), false, true));
  EXPECT_TRUE(source.ApplyUpdate(*quotes, Quote(1, 2.0), false, true));
  EXPECT_TRUE(source.ApplyClear(*quotes));
  EXPECT_NO_THROW(source.Open());
  EXPECT_EQ(quotes->GetRowCount(), 0u);
  // The listener's throws are absorbed: each call still reports success, Open does not throw, and
  // the seven log entries show calls went on after the first failure.
  EXPECT_EQ(log.size(), 7u);
}

TEST_F(DataSourceTest, ViewFailuresLeaveTheApplyOperation) {
  view.onNextCall = [] { throw Win32::CException(L"view", L"view failure"); };
  ExpectThrows([&] { source.ApplyInsert(*quotes, Quote(1, 1.0), false, true); }, L"view",
               L"view failure");
  EXPECT_EQ(quotes->GetRowCount(), 1u);  // stored before the views were told
  // The listener is never told, since the view's throw leaves ApplyInsert first.
  EXPECT_EQ(log, (Log{"view: OnRowInserted QUOTES 1"}));
}

TEST_F(DataSourceTest, WaitingListTakeAndCopy) {
  CStubView other("other", log, &source);
  CTable* orders = source.CreateTable("ORDERS", QuoteColumns(), false, false, true);
  CDataSource::WaitingSet waiting;
  // The waiting list is keyed by table name, and nothing waits for ORDERS yet.
  EXPECT_FALSE(source.GetWaitingConsumers(*orders, waiting));
  EXPECT_TRUE(source.AddWaitingConsumer(&view, "ORDERS"));
  EXPECT_TRUE(source.AddWaitingConsumer(&other, "ORDERS"));
  source.RemoveWaitingConsumer(&other, "ORDERS");
  // GetWaitingConsumers copies the list and leaves it in place, while TakeWaitingConsumers empties
  // it, so the second take finds nothing.
  EXPECT_TRUE(source.GetWaitingConsumers(*orders, waiting));
  EXPECT_EQ(waiting, (CDataSource::WaitingSet{&view}));
  waiting.clear();
  EXPECT_TRUE(source.TakeWaitingConsumers(*orders, waiting));
  EXPECT_EQ(waiting.size(), 1u);
  EXPECT_FALSE(source.TakeWaitingConsumers(*orders, waiting));
}

TEST_F(DataSourceTest, RemoveAllTablesWithClonesAndFailingViews) {
  CTable* names = source.CreateTable("NAMES", QuoteColumns(), false, false, false);
  CTable* clone = source.CloneTable(*names, 1);
  CStubView cloneView("clone view", log, &source);
  cloneView.throwOnClose = true;
  clone->AddConsumer(&cloneView);
  log.clear();
  // RemoveAllTables goes on past the clone view's failing close, removing every table and telling
  // each view, and the failure still reaches the caller.
  ExpectThrows([&] { source.RemoveAllTables(); }, L"CStubView::OnTableClose", L"view failure");
  EXPECT_TRUE(source.EnumTables().empty());
  EXPECT_TRUE(std::find(log.begin(), log.end(), "view: OnTableClose QUOTES") != log.end());
  EXPECT_TRUE(std::find(log.begin(), log.end(), "clone view: OnTableClose NAMES*") != log.end());
  EXPECT_TRUE(source.Close());
  // Close still works afterwards, and its listener call is the last in the log.
  EXPECT_EQ(log.back(), "listener: OnClosed");
}

TEST(DataSource, CreateTableNotifiesOnlyWhenAsked) {
  Log log;
  CRecordingListener listener(log);
  CStubDataSource source(&listener);
  // CreateTable leaves tables closed and tells the listener only when its third argument is true;
  // EnumTables lists them in creation order.
  CTable* silent = source.CreateTable("A", QuoteColumns(), false, false, true);
  CTable* told = source.CreateTable("B", QuoteColumns(), true, false, true);
  EXPECT_FALSE(silent->IsOpen());
  EXPECT_FALSE(told->IsOpen());
  EXPECT_EQ(log, (Log{"listener: OnTableCreated B"}));
  EXPECT_EQ(source.EnumTables(), (std::vector<CTable*>{silent, told}));
}

TEST(DataSource, WithoutListenerNothingIsTold) {
  // Without a listener, writes and Open still succeed.
  CStubDataSource source(nullptr);
  CTable* table = source.CreateTable("A", QuoteColumns(), true, false, true);
  table->Open();
  EXPECT_TRUE(source.ApplyInsert(*table, Quote(1, 1.0), false, true));
  EXPECT_TRUE(source.Open());
}

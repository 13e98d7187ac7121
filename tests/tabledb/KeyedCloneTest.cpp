// The keyed clone of a table: record ids per key and trade board, and the
// last change and changed flag of each double column.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tabledb/Table.h"
#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;

namespace {

// Field 1 is the key column (I_NAME), 2 a double, 3 an int32, 5 TRADEBOARD.
CRow Quote(const char* name, const char* board, std::vector<std::pair<size_t, CValue>> fields = {}) {
  // MakeRow gives six fields, then the key and board are set over any that `fields` gives for
  // columns 1 and 5; a null board leaves column 5 unset.
  CRow row = MakeRow(6, std::move(fields));
  row.SetField(1, CValue(name));
  if (board) row.SetField(5, CValue(board));
  return row;
}

class KeyedCloneTest : public ::testing::Test {
 protected:
  // The members are built in their declaration order (log, listener, source, view), so the
  // listener and view get a log and source that already exist.
  KeyedCloneTest() : listener(log), source(&listener), view("view", log, &source) {
    quotes = source.CreateTable("QUOTES", QuoteColumns(), false, false, false);
    quotes->Open();
    clone = source.CloneTable(*quotes, 1);
    clone->AddConsumer(&view);
    // Setup calls are dropped from the log so that each test checks only the calls its own steps
    // cause.
    log.clear();
  }

  // Change and flag of the price column for a record.
  std::pair<CValue, CValue> PriceChange(int64_t id) {
    CValue change, flag;
    clone->GetFieldChange(change, id, 2, &flag);
    return {change, flag};
  }

  Log log;
  CRecordingListener listener;
  CStubDataSource source;
  CStubView view;
  CTable* quotes = nullptr;
  CTable* clone = nullptr;
};

}  // namespace

TEST_F(KeyedCloneTest, CloneIsAnOpenStoringTableLinkedToItsSource) {
  // The clone's name is the source's name with "*" added.
  EXPECT_EQ(clone->GetName(), "QUOTES*");
  EXPECT_TRUE(clone->IsOpen());
  EXPECT_TRUE(clone->StoresData());
  EXPECT_TRUE(clone->HasKey());
  // The two tables point at each other, and the data source also knows the clone by its name.
  EXPECT_EQ(clone->GetLinkedTable(), quotes);
  EXPECT_EQ(quotes->GetLinkedTable(), clone);
  EXPECT_EQ(source.GetTable("QUOTES*"), clone);
}

TEST_F(KeyedCloneTest, RecordIdsPerKeyAndTradeBoard) {
  ASSERT_TRUE(source.ApplyInsert(*quotes, Quote("SBER", "TQBR", {{2, CValue(10.0)}}), false, true));
  ASSERT_TRUE(source.ApplyInsert(*quotes, Quote("SBER", "SMAL", {{2, CValue(11.0)}}), false, true));
  // Same key and board as the first insert, so record 0 is hit again: the row count stays 2 and
  // its price becomes 12.
  ASSERT_TRUE(source.ApplyInsert(*quotes, Quote("SBER", "TQBR", {{2, CValue(12.0)}}), false, true));
  EXPECT_EQ(clone->GetRowCount(), 2u);
  EXPECT_EQ(clone->GetField(0, 2).ToDouble(), 12.0);
  EXPECT_EQ(clone->GetField(1, 2).ToDouble(), 11.0);
  // Column 0 of the clone holds the record id as an unsigned 32-bit value.
  EXPECT_EQ(clone->GetField(0, 0).GetType(), VT_UI4);
  // For each insert the view hears the clone's call before the listener hears the source's; the
  // third insert reaches the view as an update of record 0, not as an insert.
  EXPECT_EQ(log, (Log{"view: OnRowInserted QUOTES* 0", "listener: OnRowInserted QUOTES ",
                      "view: OnRowInserted QUOTES* 1", "listener: OnRowInserted QUOTES ",
                      "view: OnRowUpdated QUOTES* 0 old 0", "listener: OnRowInserted QUOTES "}));

  EXPECT_EQ(clone->FindRecordIdByText("SBER", "SMAL"), 1);
  EXPECT_EQ(clone->FindRecordIdByText("SBER", "NONE"), -1);
  EXPECT_EQ(clone->FindRecordIdByText("GAZP", "TQBR"), -1);
  // Without a board the first board in text order answers: "SMAL" < "TQBR".
  EXPECT_EQ(clone->FindRecordId(Quote("SBER", nullptr)), 1);
  EXPECT_EQ(clone->FindRecordId(Quote("SBER", "TQBR")), 0);
  EXPECT_EQ(clone->FindRecordId(Quote("GAZP", "TQBR")), -1);
}

TEST_F(KeyedCloneTest, KeyFieldMustBeTextOrInt32) {
  bool isNew = true;
  CRow row = Quote("", "TQBR");
  // An empty text key gets no record.
  EXPECT_EQ(clone->GetRecordId(row, &isNew), -1);
  row.SetField(1, CValue(5.0));
  EXPECT_EQ(clone->GetRecordId(row, &isNew), -1);
  // isNew is set to false even when no record is given.
  EXPECT_FALSE(isNew);
  row.SetField(1, CValue(77));
  EXPECT_EQ(clone->GetRecordId(row, &isNew), 0);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(clone->GetRecordId(row, &isNew), 0);
  EXPECT_FALSE(isNew);
  // The look-up without assigning takes only text keys.
  EXPECT_EQ(clone->FindRecordId(row), -1);
  // The int key 77 is stored under its text "77".
  EXPECT_EQ(clone->FindRecordIdByText("77", "TQBR"), 0);
  // A row too short to reach the key column has no record.
  EXPECT_EQ(clone->GetRecordId(CRow(1), &isNew), -1);
  // A one-field row has no column 1, so there is no id and the insert fails.
  EXPECT_FALSE(clone->InsertRow(CRow(1), false));
}

TEST_F(KeyedCloneTest, ChangeAndFlagFollowUpdates) {
  struct Step {
    std::vector<std::pair<size_t, CValue>> fields;
    double change;  // NAN when empty
    int flag;       // -1 when empty
  };
  const Step steps[] = {
      {{{2, CValue(10.5)}}, NAN, -1},     // new record: nothing yet
      {{{2, CValue(10.25)}}, -0.25, 1},   // changed
      {{{2, CValue(10.25)}}, -0.25, 0},   // carried, same value
      {{{3, CValue(5)}}, -0.25, 0},       // not carried: both kept
      {{{2, CValue(10.250000001)}}, -0.25, 0},  // equal within 1e-8
      {{{2, CValue(11.0)}}, 11.0 - 10.250000001, 1},  // from the value last stored
  };
  int n = 0;
  for (const auto& step : steps) {
    // Every step inserts the same key and board, so each one lands on record 0 of the clone.
    ASSERT_TRUE(quotes->InsertRow(Quote("SBER", "TQBR", step.fields), false)) << n;
    const auto [change, flag] = PriceChange(0);
    if (std::isnan(step.change)) {
      EXPECT_TRUE(change.IsEmpty()) << n;
    } else {
      // Last step: 11.0 - 10.250000001 = 0.749999999, counted from the stored 10.250000001 and not
      // from 10.25.
      EXPECT_NEAR(change.ToDouble(), step.change, 1e-12) << n;
    }
    if (step.flag < 0) {
      EXPECT_TRUE(flag.IsEmpty()) << n;
    } else {
      EXPECT_EQ(flag.GetType(), VT_I4) << n;
      EXPECT_EQ(flag.ToInt32(), step.flag) << n;
    }
    ++n;
  }
}

TEST_F(KeyedCloneTest, FirstValueOfAColumnIsNoChange) {
  // The first insert sets only column 3, so the price column has no value yet.
  quotes->InsertRow(Quote("SBER", "TQBR", {{3, CValue(1)}}), false);
  quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(10.0)}}), false);
  const auto [change, flag] = PriceChange(0);
  EXPECT_TRUE(change.IsEmpty());
  // The first price has nothing to compare with, so the flag is 0 of type VT_I4 while the change
  // stays empty.
  EXPECT_EQ(flag.ToInt32(), 0);
  EXPECT_EQ(flag.GetType(), VT_I4);
}

TEST_F(KeyedCloneTest, FieldChangeOnlyForTrackedColumnsOfStoredRecords) {
  quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(1.0)}}), false);
  quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(2.0)}}), false);
  // The flag starts at 5 so the test can show that the call empties it.
  CValue change, flag(5);
  // Column 0 is the id, 1 is the key and 6 is past the last of the six fields; none of them keeps
  // a change.
  for (uint32_t column : {0u, 1u, 6u}) {
    clone->GetFieldChange(change, 0, column, &flag);
    EXPECT_TRUE(change.IsEmpty()) << column;
    EXPECT_TRUE(flag.IsEmpty()) << column;
  }
  // Record 9 was never given, so there is no change.
  clone->GetFieldChange(change, 9, 2, &flag);
  EXPECT_TRUE(change.IsEmpty());
  // The source table keeps no changes; only its clone does.
  quotes->GetFieldChange(change, 0, 2, nullptr);
  EXPECT_TRUE(change.IsEmpty());
  // A null flag pointer is allowed; the change is 2.0 - 1.0 = 1.0.
  clone->GetFieldChange(change, 0, 2, nullptr);
  EXPECT_EQ(change.ToDouble(), 1.0);
}

TEST_F(KeyedCloneTest, ClearingForgetsIdsButNeverReusesThem) {
  quotes->InsertRow(Quote("SBER", "TQBR"), false);
  quotes->InsertRow(Quote("GAZP", "TQBR"), false);
  ASSERT_TRUE(source.ApplyClear(*quotes));
  EXPECT_EQ(clone->GetRowCount(), 0u);
  EXPECT_EQ(clone->FindRecordIdByText("SBER", "TQBR"), -1);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "view: OnTableCleared QUOTES*") != log.end());
  quotes->InsertRow(Quote("SBER", "TQBR"), false);
  // Ids 0 and 1 went before the clear, so the same key and board now get 2.
  EXPECT_EQ(clone->FindRecordIdByText("SBER", "TQBR"), 2);
}

TEST_F(KeyedCloneTest, OnlyInsertsReachTheClone) {
  quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(1.0)}}), false);
  // The source takes the update and the delete, but the clone still holds one row with the first
  // price.
  EXPECT_TRUE(source.ApplyUpdate(*quotes, Quote("SBER", "TQBR", {{2, CValue(2.0)}}), false, true));
  EXPECT_TRUE(source.ApplyDelete(*quotes, Quote("SBER", "TQBR"), false, true));
  EXPECT_EQ(clone->GetRowCount(), 1u);
  EXPECT_EQ(clone->GetField(0, 2).ToDouble(), 1.0);
  // The clone takes no updates of its own.
  EXPECT_FALSE(clone->UpdateRow(MakeRow(6, {{0, CValue(uint32_t{0})}}), nullptr, nullptr, false));
}

TEST_F(KeyedCloneTest, SilentInsertIsForwardedSilently) {
  EXPECT_TRUE(quotes->InsertRow(Quote("SBER", "TQBR"), true));
  EXPECT_EQ(clone->GetRowCount(), 1u);
  // The clone stores the row, yet neither the view nor the listener hears of it.
  EXPECT_TRUE(log.empty());
}

TEST_F(KeyedCloneTest, MergeStoredFieldsFillsEmptyFieldsFromTwoOn) {
  quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(10.0)}, {3, CValue(7)}}), false);
  CRow request = Quote("SBER", "TQBR", {{3, CValue(9)}});
  request.SetField(0, CValue(123));
  // Only empty fields from index 2 on are filled: field 0 keeps 123, field 2 takes the stored 10.0
  // and field 3 keeps its own 9.
  ASSERT_TRUE(clone->MergeStoredFields(request));
  EXPECT_EQ(request.GetField(0).ToInt32(), 123);
  EXPECT_EQ(request.GetField(2).ToDouble(), 10.0);
  EXPECT_EQ(request.GetField(3).ToInt32(), 9);
  CRow unknown = Quote("GAZP", "TQBR");
  // A key with no stored record leaves the request unmerged.
  EXPECT_FALSE(clone->MergeStoredFields(unknown));
  // The source table, not a clone, merges nothing.
  EXPECT_FALSE(quotes->MergeStoredFields(request));
}

TEST_F(KeyedCloneTest, DeletedRecordIsStoredAgainOnItsNextInsert) {
  quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(1.0)}}), false);
  quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(2.0)}}), false);
  // Deleting from the clone itself needs only the record id in field 0.
  ASSERT_TRUE(source.ApplyDelete(*clone, MakeRow(1, {{0, CValue(uint32_t{0})}}), false, true));
  EXPECT_EQ(clone->GetRowCount(), 0u);
  ASSERT_TRUE(quotes->InsertRow(Quote("SBER", "TQBR", {{2, CValue(3.0)}}), false));
  EXPECT_EQ(clone->GetField(0, 2).ToDouble(), 3.0);
  // The record is stored again under id 0, but its old price is forgotten, so 3.0 shows no change.
  EXPECT_TRUE(PriceChange(0).first.IsEmpty());
}

TEST_F(KeyedCloneTest, ClosingTheSourceRemovesTheClone) {
  CStubView sourceView("source view", log, &source);
  quotes->AddConsumer(&sourceView);
  // Closing the source takes the clone out of the data source and unlinks it, and the clone's view
  // hears OnTableClose.
  ASSERT_TRUE(quotes->Close());
  EXPECT_EQ(source.GetTable("QUOTES*"), nullptr);
  EXPECT_EQ(quotes->GetLinkedTable(), nullptr);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "view: OnTableClose QUOTES*") != log.end());
  // Both views now wait for their names.
  CDataSource::WaitingSet waiting;
  EXPECT_TRUE(source.GetWaitingConsumers(*quotes, waiting));
}

TEST(KeyedClone, CloneOfATableWithATextKeyStillOpens) {
  Log log;
  CRecordingListener listener(log);
  CStubDataSource source(&listener);
  CTable* names = source.CreateTable("NAMES", QuoteColumns(8), false, false, false);
  // The names table is never opened, yet its clone is open at once.
  CTable* clone = source.CloneTable(*names, 1);
  EXPECT_TRUE(clone->IsOpen());
}

/*
 * Tests CRowSet, the store that keeps rows by the integer key in field 0. Each test builds a set
 * with a null argument, fills it through AddRow with rows from Stored, changes it with UpdateRow,
 * RemoveRow, Clear or a filter, and checks the result by lookups through FindRow or FindRowConst.
 * Across the tests, a key read from an int32, uint32, int64 or uint64 field of equal value
 * addresses the same row.
 */
#include "tabledb/RowSet.h"

#include <gtest/gtest.h>

#include "tabledb/TableFilter.h"
#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;
using KvDb2::CRowSet;

namespace {

// Every field holds a distinct, recognisable value, so a test can tell which fields an update
// changed and which it kept; field 4 is uint32 7.
CRow Stored(int key) {
  return MakeRow(6, {{0, CValue(key)}, {1, CValue("SBER")}, {2, CValue(10.5)}, {3, CValue(100)},
                     {4, CValue(uint32_t{7})}, {5, CValue("TQBR")}});
}

}  // namespace

// Of the seven cases, the four integer tags are accepted and text, double and an empty value are
// refused.
TEST(RowSet, AddRowAcceptsOnlyIntegerKeyTags) {
  struct Case {
    CValue key;
    bool added;
  };
  const Case cases[] = {{CValue(1), true},          {CValue(uint32_t{2}), true},
                        {CValue(int64_t{3}), true}, {CValue(uint64_t{4}), true},
                        {CValue("5"), false},       {CValue(6.0), false},
                        {CValue(), false}};
  CRowSet rows(nullptr);
  for (const auto& c : cases) {
    CRow row(2);
    row.SetField(0, c.key);
    EXPECT_EQ(rows.AddRow(row), c.added) << c.key.GetType();
  }
  // Only the four integer-keyed rows were stored, under the distinct keys 1 to 4.
  EXPECT_EQ(rows.GetRowCount(), 4u);
  // A row with no fields has no field 0 and so no key.
  EXPECT_FALSE(rows.AddRow(CRow()));
}

TEST(RowSet, SecondRowWithSameKeyIsRefusedAndFirstStays) {
  CRowSet rows(nullptr);
  ASSERT_TRUE(rows.AddRow(Stored(5)));
  CRow other = Stored(5);
  other.SetField(1, CValue("GAZP"));
  // An int64 key of 5 addresses the same row as an int32 key of 5.
  other.SetField(0, CValue(int64_t{5}));
  // Refused because key 5 is already taken, even though the tag differs.
  EXPECT_FALSE(rows.AddRow(other));
  // Lookups by an int32 and by a uint64 key of 5 reach the same first row, whose name is
  // unchanged.
  EXPECT_STREQ(rows.FindRowConst(CValue(5)).GetField(1).ToText(), "SBER");
  EXPECT_STREQ(rows.FindRow(CValue(uint64_t{5})).GetField(1).ToText(), "SBER");
}

TEST(RowSet, MergeSkipsEmptyFieldsButNullOverwrites) {
  CRowSet rows(nullptr);
  ASSERT_TRUE(rows.AddRow(Stored(5)));
  CRow update(6);
  update.SetField(0, CValue(int64_t{5}));
  update.SetField(1, CValue("LKOH"));
  update.SetField(4, CValue(VT_NULL, nullptr, 0));
  update.SetField(5, CValue("SMAL"));
  // Both out-parameters are filled by UpdateRow: stored gets the address of the row kept in the
  // set, and old gets its contents from before the merge.
  CRow* stored = nullptr;
  CRow old;
  ASSERT_TRUE(rows.UpdateRow(update, &stored, &old));
  ASSERT_EQ(stored, &rows.FindRow(CValue(5)));
  EXPECT_STREQ(stored->GetField(1).ToText(), "LKOH");
  EXPECT_EQ(stored->GetField(2).ToDouble(), 10.5);  // empty: kept
  EXPECT_EQ(stored->GetField(3).ToInt32(), 100);    // empty: kept
  EXPECT_TRUE(stored->GetField(4).IsNull());        // null overwrites
  EXPECT_STREQ(stored->GetField(5).ToText(), "SMAL");
  // Field 0 is never assigned: the stored key keeps its own tag.
  EXPECT_EQ(stored->GetField(0).GetType(), 3);
  // The old copy still holds the replaced name and the overwritten uint32 7.
  EXPECT_STREQ(old.GetField(1).ToText(), "SBER");
  EXPECT_EQ(old.GetField(4).ToUInt32(), 7u);
}

TEST(RowSet, ShortUpdateChangesOnlyItsFields) {
  CRowSet rows(nullptr);
  ASSERT_TRUE(rows.AddRow(Stored(5)));
  // Three fields against the stored six: fields 1 and 2 of the update are all it can touch, and
  // field 1 is empty.
  const CRow update = MakeRow(3, {{0, CValue(5)}, {2, CValue(11.0)}});
  ASSERT_TRUE(rows.UpdateRow(update, nullptr, nullptr));
  const CRow& stored = rows.FindRowConst(CValue(5));
  // The stored row keeps its own width of six fields.
  EXPECT_EQ(stored.GetFieldCount(), 6u);
  EXPECT_EQ(stored.GetField(2).ToDouble(), 11.0);
  EXPECT_STREQ(stored.GetField(5).ToText(), "TQBR");
}

TEST(RowSet, OverlongMergeThrowsBeforeAnyFieldChanges) {
  CRowSet rows(nullptr);
  ASSERT_TRUE(rows.AddRow(Stored(5)));
  CRow update = MakeRow(8, {{0, CValue(5)}, {1, CValue("LKOH")}, {7, CValue(1)}});
  // Field 7 has a value but the stored row ends at field 5, so the merge throws from SetField.
  ExpectThrows([&] { rows.UpdateRow(update, nullptr, nullptr); }, L"KvDb2::CRow::SetField",
               L"Invalid set field index.");
  // Field 1 comes before field 7 in the update, yet it is unchanged, so the width check runs
  // before any field is written.
  EXPECT_STREQ(rows.FindRowConst(CValue(5)).GetField(1).ToText(), "SBER");
  // Empty fields past the end carry nothing and merge fine.
  update.SetField(7, CValue());
  // The same eight-field update now merges and writes field 1.
  EXPECT_TRUE(rows.UpdateRow(update, nullptr, nullptr));
  EXPECT_STREQ(rows.FindRowConst(CValue(5)).GetField(1).ToText(), "LKOH");
}

TEST(RowSet, RowWithoutUsableKeyNeverReachesKeyZero) {
  CRowSet rows(nullptr);
  // A row with key 0 is stored, so that a keyless row wrongly read as key 0 would hit it.
  ASSERT_TRUE(rows.AddRow(Stored(0)));
  // These cases cover field 0 empty, field 0 null, field 0 the text "0", and no fields at all.
  for (const CRow& keyless : {MakeRow(6, {{1, CValue("LKOH")}}),
                              MakeRow(6, {{0, CValue(VT_NULL, nullptr, 0)}, {1, CValue("LKOH")}}),
                              MakeRow(6, {{0, CValue("0")}, {1, CValue("LKOH")}}), CRow()}) {
    EXPECT_FALSE(rows.UpdateRow(keyless, nullptr, nullptr));
    EXPECT_FALSE(rows.RemoveRow(keyless));
  }
  // None of those calls reached key 0: its name is still SBER.
  EXPECT_STREQ(rows.FindRowConst(CValue(0)).GetField(1).ToText(), "SBER");
}

TEST(RowSet, UpdateAndRemoveOfAbsentKey) {
  CRowSet rows(nullptr);
  ASSERT_TRUE(rows.AddRow(Stored(5)));
  EXPECT_FALSE(rows.UpdateRow(Stored(6), nullptr, nullptr));
  EXPECT_FALSE(rows.RemoveRow(Stored(6)));
  // A one-field row is enough for removal, and its uint32 key of 5 finds the int32 key.
  EXPECT_TRUE(rows.RemoveRow(MakeRow(1, {{0, CValue(uint32_t{5})}})));
  EXPECT_EQ(rows.GetRowCount(), 0u);
  // Once the key is gone, both lookups throw, each naming its own method.
  ExpectThrows([&] { rows.FindRow(CValue(5)); }, L"KvDb2::CRowSet::FindRow",
               L"Key not found in RowSet");
  ExpectThrows([&] { rows.FindRowConst(CValue(5)); }, L"KvDb2::CRowSet::FindRowConst",
               L"Key not found in RowSet");
}

TEST(RowSet, FindRowByFilterTakesFirstMatchInKeyOrder) {
  CRowSet rows(nullptr);
  // Inserted out of key order. Key 10 alone gets board SMAL, so 30 and 20 pass the TQBR filter.
  for (int key : {30, 10, 20}) {
    CRow row = Stored(key);
    row.SetField(5, CValue(key == 10 ? "SMAL" : "TQBR"));
    rows.AddRow(row);
  }
  KvDb2::CTableFilter filter;
  filter.SetFilterValueByIndex(5, CValue("TQBR"));
  CRow found;
  ASSERT_TRUE(rows.FindRowByFilter(found, filter));
  // 20 is returned ahead of 30 although 30 was added first: the search runs in ascending key
  // order.
  EXPECT_EQ(found.GetField(0).ToInt32(), 20);
  // No row has the name NONE, so with this second entry added no row passes both.
  filter.SetFilterValueByIndex(1, CValue("NONE"));
  EXPECT_FALSE(rows.FindRowByFilter(found, filter));
  EXPECT_TRUE(rows.Clear());
  EXPECT_EQ(rows.GetRowCount(), 0u);
}

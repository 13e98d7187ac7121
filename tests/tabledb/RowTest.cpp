/*
 * Tests CRow: sizing a row from a table's columns, clearing fields, access by index and by column
 * acronym with their error texts, and reading an integer key from field 0.
 */
#include "tabledb/Row.h"

#include <gtest/gtest.h>

#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;

// Built from a table, a row gets one field for each of the six QuoteColumns, and every field
// starts empty.
TEST(Row, TableRowHasOneEmptyFieldPerColumn) {
  CTable table(nullptr, "QUOTES", -1, true);
  table.SetColumns(QuoteColumns());
  const CRow row(table);
  ASSERT_EQ(row.GetFieldCount(), 6u);
  for (size_t i = 0; i < row.GetFieldCount(); ++i) EXPECT_TRUE(row.GetField(i).IsEmpty());
}

// ClearFields returns the number of fields it cleared. Values drop to zero or empty text, but the
// tags stay: 3 is int32 and 8 is text, as in QuoteColumns.
TEST(Row, ClearFieldsKeepsTags) {
  CRow row = MakeRow(3, {{0, CValue(5)}, {1, CValue("abc")}, {2, CValue(2.5)}});
  EXPECT_EQ(row.ClearFields(), 3u);
  EXPECT_EQ(row.GetField(0).GetType(), 3);
  EXPECT_EQ(row.GetField(0).ToInt32(), 0);
  EXPECT_EQ(row.GetField(1).GetType(), 8);
  EXPECT_STREQ(row.GetField(1).ToText(), "");
  EXPECT_EQ(row.GetField(2).ToDouble(), 0.0);
}

TEST(Row, IndexAndAcronymErrors) {
  CTable table(nullptr, "QUOTES", -1, true);
  table.SetColumns(QuoteColumns());
  // Three fields, so index 3 is one past the end for both get and set.
  CRow row(3);
  ExpectThrows([&] { row.GetField(3); }, L"KvDb2::CRow::GetField", L"Invalid get field index.");
  ExpectThrows([&] { row.SetField(3, CValue(1)); }, L"KvDb2::CRow::SetField",
               L"Invalid set field index.");
  ExpectThrows([&] { row.GetField(table, "NOPE"); }, L"KvDb2::CRow::GetField",
               L"Invalid get field acronym.");
  // Known acronym, but the row is too short for it.
  ExpectThrows([&] { row.GetField(table, "TRADEBOARD"); }, L"KvDb2::CRow::GetField",
               L"Invalid get field acronym.");
  // Unlike GetField, an unknown acronym here returns false rather than throwing.
  EXPECT_FALSE(row.SetFieldByAcronym(table, "NOPE", CValue(1)));
}

TEST(Row, AcronymAccess) {
  CTable table(nullptr, "QUOTES", -1, true);
  table.SetColumns(QuoteColumns());
  CRow row(table);
  EXPECT_TRUE(row.SetFieldByAcronym(table, "PRICE", CValue(10.5)));
  EXPECT_EQ(row.GetField(table, "PRICE").ToDouble(), 10.5);
  EXPECT_EQ(row.GetFieldOr(table, "PRICE", CValue(1.0)).ToDouble(), 10.5);
  EXPECT_EQ(row.GetFieldOr(table, "NOPE", CValue(1.0)).ToDouble(), 1.0);
  // GetFieldOr gives the fallback both for an unknown acronym and for a column past the end of a
  // two-field row.
  EXPECT_EQ(CRow(2).GetFieldOr(table, "TRADEBOARD", CValue("x")), CValue("x"));
  // FindField gives the row's own field, and tells a missing one from an empty one.
  EXPECT_EQ(row.FindField(table, "PRICE"), &row.GetField(table, "PRICE"));
  EXPECT_EQ(row.FindField(table, "NOPE"), nullptr);
  EXPECT_EQ(CRow(2).FindField(table, "TRADEBOARD"), nullptr);
  const CValue* empty = row.FindField(table, "TRADEBOARD");
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->HasValue());
}

struct KeyCase {
  CValue field0;
  bool usable;
};

// GetKey accepts only the four integer tags, and each case holds the value 5.
TEST(Row, OnlyIntegerTagsMakeAKey) {
  const KeyCase cases[] = {{CValue(5), true},           {CValue(uint32_t{5}), true},
                           {CValue(int64_t{5}), true},  {CValue(uint64_t{5}), true},
                           {CValue("5"), false},        {CValue(5.0), false},
                           {CValue(), false},           {CValue(VT_NULL, nullptr, 0), false}};
  for (const auto& c : cases) {
    CRow row(1);
    row.SetField(0, c.field0);
    // Starting from -1 shows that the 5 was written by GetKey.
    int64_t key = -1;
    EXPECT_EQ(row.GetKey(key), c.usable) << c.field0.GetType();
    if (c.usable) {
      EXPECT_EQ(key, 5);
    }
  }
  int64_t key = 0;
  // A row with no fields has no key.
  EXPECT_FALSE(CRow().GetKey(key));
}

/*
 * Tests CTableFilter. A filter keeps, per column index, a set of values and a negation flag, and
 * combines its entries as all-of (false) or any-of (true). Values compare as displayed text,
 * except on column 0, where they compare as 64-bit keys. The tests cover entries set by index, by
 * acronym through a table, and through a ValueMap, as well as copying and the error texts.
 */
#include "tabledb/TableFilter.h"

#include <gtest/gtest.h>

#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;
using KvDb2::CTableFilter;

namespace {

// Four fields: key, name, price, and a fixed quantity of 100.
CRow Quote(int64_t key, const char* name, double price) {
  return MakeRow(4, {{0, CValue(key)}, {1, CValue(name)}, {2, CValue(price)}, {3, CValue(100)}});
}

}  // namespace

// Column 1 holds both SBER and GAZP. A name in that set passes, and negation turns each result
// around.
TEST(TableFilter, AllOfFilterWithNegation) {
  struct Case {
    const char* name;
    bool isNot;
    bool accepted;
  };
  const Case cases[] = {{"GAZP", false, true}, {"LKOH", false, false},
                        {"GAZP", true, false}, {"LKOH", true, true}};
  for (const auto& c : cases) {
    CTableFilter filter(false);
    filter.SetFilterValueByIndex(1, CValue("SBER"));
    filter.SetFilterValueByIndex(1, CValue("GAZP"));
    filter.Set_IsNotByIndex(1, c.isNot);
    EXPECT_EQ(filter.Matches(Quote(1, c.name, 1.0)), c.accepted) << c.name << c.isNot;
  }
}

TEST(TableFilter, ValuesCompareAsDisplayedText) {
  CTableFilter filter;
  // The int 5 matches the text "5" and the double 5.0, but not 5.5.
  filter.SetFilterValueByIndex(2, CValue(5));
  EXPECT_TRUE(filter.Matches(MakeRow(3, {{0, CValue(1)}, {2, CValue("5")}})));
  EXPECT_TRUE(filter.Matches(MakeRow(3, {{0, CValue(1)}, {2, CValue(5.0)}})));
  EXPECT_FALSE(filter.Matches(MakeRow(3, {{0, CValue(1)}, {2, CValue(5.5)}})));
}

TEST(TableFilter, KeyColumnComparesSixtyFourBitValues) {
  CTableFilter filter;
  filter.SetFilterValueByIndex(0, CValue(7));
  EXPECT_TRUE(filter.Matches(Quote(7, "A", 1.0)));
  EXPECT_TRUE(filter.Matches(MakeRow(1, {{0, CValue(uint64_t{7})}})));
  // 2^32 + 7 is refused, so the key is not cut to 32 bits before it is compared with 7.
  EXPECT_FALSE(filter.Matches(Quote((int64_t{1} << 32) + 7, "A", 1.0)));
  // A text key value is read as the number 8.
  filter.SetFilterValueByIndex(0, CValue("8"));
  EXPECT_TRUE(filter.Matches(Quote(8, "A", 1.0)));
  // No field 0 means no key, which no key value matches.
  EXPECT_FALSE(filter.Matches(CRow()));
}

TEST(TableFilter, MissingColumnReadsAsEmptyText) {
  CTableFilter filter;
  // Column 9 lies past every row here and reads as "", so only an empty value matches it.
  filter.SetFilterValueByIndex(9, CValue(""));
  EXPECT_TRUE(filter.Matches(Quote(1, "A", 1.0)));
  filter.ClearAll();
  filter.SetFilterValueByIndex(9, CValue("X"));
  EXPECT_FALSE(filter.Matches(Quote(1, "A", 1.0)));
}

// Negation is dropped when the column has no entry, and no entry is created.
TEST(TableFilter, IsNotWithoutEntryDoesNothing) {
  CTableFilter filter;
  filter.Set_IsNotByIndex(3, true);
  EXPECT_FALSE(filter.Get_IsNotByIndex(3));
  EXPECT_FALSE(filter.HasFilter(3));
  EXPECT_TRUE(filter.IsEmpty());
}

TEST(TableFilter, EmptyEntryRefusesEveryRowUntilCleared) {
  CTableFilter filter;
  filter.SetFilterValueByIndex(1, CValue("SBER"));
  // Removing the last value leaves the entry in place, with an empty set.
  filter.DelFilterValueByIndex(1, CValue("SBER"));
  EXPECT_TRUE(filter.HasFilter(1));
  // The empty set matches no row, and negated it matches every row.
  EXPECT_FALSE(filter.Matches(Quote(1, "SBER", 1.0)));
  filter.Set_IsNotByIndex(1, true);
  EXPECT_TRUE(filter.Matches(Quote(1, "SBER", 1.0)));
  // Only ClearFilterByIndex removes the entry itself.
  filter.ClearFilterByIndex(1);
  filter.Set_IsNotByIndex(1, false);
  EXPECT_TRUE(filter.Matches(Quote(1, "SBER", 1.0)));
}

TEST(TableFilter, EmptyFilterByMode) {
  // With no entries, all-of accepts the row and any-of refuses it.
  EXPECT_TRUE(CTableFilter(false).Matches(Quote(1, "A", 1.0)));
  EXPECT_FALSE(CTableFilter(true).Matches(Quote(1, "A", 1.0)));
}

TEST(TableFilter, AnyOfFilterAcceptsEitherEntry) {
  CTableFilter filter(true);
  filter.SetFilterValueByIndex(1, CValue("SBER"));
  filter.SetFilterValueByIndex(2, CValue(2.5));
  EXPECT_TRUE(filter.Matches(Quote(1, "SBER", 9.0)));
  EXPECT_TRUE(filter.Matches(Quote(1, "GAZP", 2.5)));
  // The row passes neither entry, so even any-of refuses it.
  EXPECT_FALSE(filter.Matches(Quote(1, "GAZP", 9.0)));
  EXPECT_TRUE(filter.GetMode());
}

TEST(TableFilter, ValuesAreStoredOnceAndReadBackAsText) {
  CTableFilter filter;
  filter.SetFilterValueByIndex(1, CValue("B"));
  filter.SetFilterValueByIndex(1, CValue("A"));
  filter.SetFilterValueByIndex(1, CValue("B"));
  filter.SetFilterValueByIndex(0, CValue(uint32_t{12}));
  std::vector<CValue> values;
  // Set semantics: the repeated B is stored once, and the values come back sorted as A, B.
  EXPECT_EQ(filter.GetFilterValues(1, values), 2u);
  EXPECT_STREQ(values[0].ToText(), "A");
  EXPECT_STREQ(values[1].ToText(), "B");
  // GetFilterValues appends and returns the new size. Two values from column 1 plus one from
  // column 0 gives 3, with the key read back as the text "12".
  EXPECT_EQ(filter.GetFilterValues(0, values), 3u);
  EXPECT_EQ(values[2].GetType(), VT_BSTR);
  EXPECT_STREQ(values[2].ToText(), "12");
}

TEST(TableFilter, ValueMapFromOutsideIsNormalised) {
  CTableFilter::ValueMap entries;
  entries[0].values = {CValue(uint32_t{7}), CValue("9")};
  entries[1].values = {CValue(5), CValue("5"), CValue(5.0)};
  entries[1].IsNot = true;
  CTableFilter filter;
  // SetValueMap turns column 0's uint32 7 and text "9" into int64 values. Column 1's 5, "5" and
  // 5.0 share one text, so they become a single value.
  filter.SetValueMap(entries);
  CTableFilter::ValueMap stored;
  filter.GetValueMap(stored);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].values.size(), 2u);
  for (const CValue& value : stored[0].values) EXPECT_EQ(value.GetType(), VT_I8);
  ASSERT_EQ(stored[1].values.size(), 1u);
  EXPECT_EQ(stored[1].values.begin()->GetType(), VT_BSTR);
  EXPECT_TRUE(stored[1].IsNot);
  // Key 9 is in the key set, and the name "x" is not 5, which passes the negated entry.
  EXPECT_TRUE(filter.Matches(Quote(9, "x", 1.0)));
  // Key 7 passes, but the name "5" fails the negated entry, and all-of needs both.
  EXPECT_FALSE(filter.Matches(MakeRow(2, {{0, CValue(7)}, {1, CValue("5")}})));
}

TEST(TableFilter, CopyKeepsEntriesAndMode) {
  CTableFilter filter(true);
  filter.SetFilterValueByIndex(1, CValue("SBER"));
  const CTableFilter copy(filter);
  EXPECT_TRUE(copy.GetMode());
  EXPECT_TRUE(copy.Matches(Quote(1, "SBER", 1.0)));
  CTableFilter assigned;
  assigned = filter;
  EXPECT_TRUE(assigned.GetMode());
  EXPECT_TRUE(assigned.HasFilter(1));
}

// Acronyms are resolved through the table's columns, where I_NAME is column 1. After
// DelFilterValue the entry remains; ClearFilter removes it.
TEST(TableFilter, AcronymOperationsUseTheTableAndRefuseUnknownAcronyms) {
  CTable table(nullptr, "QUOTES", -1, true);
  table.SetColumns(QuoteColumns());
  CTableFilter filter;
  filter.SetFilterValue(table, "I_NAME", CValue("SBER"));
  filter.Set_IsNot(table, "I_NAME", true);
  EXPECT_TRUE(filter.HasFilter(1));
  EXPECT_TRUE(filter.Get_IsNot(table, "I_NAME"));
  filter.DelFilterValue(table, "I_NAME", CValue("SBER"));
  EXPECT_TRUE(filter.HasFilter(1));
  filter.ClearFilter(table, "I_NAME");
  EXPECT_FALSE(filter.HasFilter(1));

  // Every acronym method throws this text for an unknown acronym, each naming itself as where.
  const std::wstring what = L"Invalid acronym.";
  ExpectThrows([&] { filter.SetFilterValue(table, "X", CValue(1)); },
               L"KvDb2::CTableFilter::SetFilterValue", what);
  ExpectThrows([&] { filter.DelFilterValue(table, "X", CValue(1)); },
               L"KvDb2::CTableFilter::DelFilterValue", what);
  ExpectThrows([&] { filter.ClearFilter(table, "X"); }, L"KvDb2::CTableFilter::ClearFilter",
               what);
  ExpectThrows([&] { filter.Get_IsNot(table, "X"); }, L"KvDb2::CTableFilter::Get_IsNot", what);
  ExpectThrows([&] { filter.Set_IsNot(table, "X", true); }, L"KvDb2::CTableFilter::Set_IsNot",
               what);
}

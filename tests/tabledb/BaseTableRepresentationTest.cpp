// The base behaviour every view shares: sort, filter and column choice.

#include "tabledb/BaseTableRepresentation.h"

#include <gtest/gtest.h>

#include "tests/tabledb/TableDbStubs.h"

using namespace KvDb2Test;

namespace {

// Each test starts from an unconnected stub view showing columns 0, 2 and 5, so displayed
// positions 0, 1 and 2 stand for those column ids and position 3 is out of range.
class BaseRepresentationTest : public ::testing::Test {
 protected:
  BaseRepresentationTest() : view("view", log) { view.SetColumns({0, 2, 5}); }

  Log log;
  CStubView view;
};

}  // namespace

TEST_F(BaseRepresentationTest, SortByPosition) {
  EXPECT_FALSE(view.SetSortByPosition(3, true));  // past the displayed columns
  EXPECT_EQ(view.GetSortDirection(0), 1);          // column 0 ascending at construction

  // Position 1 is column 2: sorting on a new column re-sorts once, and GetSort answers the column
  // id, not the position.
  EXPECT_TRUE(view.SetSortByPosition(1, true));    // new column: re-sorted
  EXPECT_EQ(view.resorts, 1);
  bool ascending = false;
  EXPECT_EQ(view.GetSort(&ascending), 2);
  EXPECT_TRUE(ascending);

  // Reversing the current column returns true without counting a re-sort, while repeating the same
  // column and direction returns false; directions read 1, -1, or 0 for any other column, shown or
  // not.
  EXPECT_TRUE(view.SetSortByPosition(1, false));   // same column, other way: no re-sort
  EXPECT_EQ(view.resorts, 1);
  EXPECT_FALSE(view.SetSortByPosition(1, false));
  EXPECT_EQ(view.GetSortDirection(1), -1);
  EXPECT_EQ(view.GetSortDirection(0), 0);
  EXPECT_EQ(view.GetSortDirection(7), 0);
  EXPECT_EQ(view.GetSort(nullptr), 2);
}

TEST_F(BaseRepresentationTest, SetSortOnlyWhileNotConnected) {
  // SetSort takes effect only before Connect, so the later request for column 2 ascending is
  // ignored and column 5 descending stays.
  view.SetSort(5, false);
  EXPECT_EQ(view.GetSort(nullptr), 5);
  view.Connect();
  view.SetSort(2, true);
  bool ascending = true;
  EXPECT_EQ(view.GetSort(&ascending), 5);
  EXPECT_FALSE(ascending);
}

TEST_F(BaseRepresentationTest, ColumnsAndTheirCountWhileConnected) {
  std::vector<uint32_t> columns = {9};
  // GetColumns replaces the 9 the vector held, while GetColumnCount stays 0 until the view is
  // connected.
  EXPECT_EQ(view.GetColumns(columns), 3u);
  EXPECT_EQ(columns, (std::vector<uint32_t>{0, 2, 5}));
  EXPECT_EQ(view.GetColumnCount(), 0u);
  view.Connect();
  EXPECT_EQ(view.GetColumnCount(), 3u);
}

TEST_F(BaseRepresentationTest, FilterValuesByDisplayedPosition) {
  EXPECT_FALSE(view.SetFilterValues(3, {"A"}, false));
  // Position 2 is column 5, so the filter is kept under id 5; this call refreshes once although
  // the view is not connected.
  EXPECT_TRUE(view.SetFilterValues(2, {"TQBR", "SMAL"}, true));
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_TRUE(view.IsColumnFiltered(2));
  EXPECT_FALSE(view.IsColumnFiltered(1));
  EXPECT_FALSE(view.IsColumnFiltered(3));
  EXPECT_TRUE(view.GetFilter().HasFilter(5));

  std::set<std::string> texts = {"kept"};
  bool isNot = false;
  // GetFilterValues adds to the set rather than replacing it, and sets the negation flag.
  EXPECT_TRUE(view.GetFilterValues(2, texts, &isNot));
  EXPECT_EQ(texts, (std::set<std::string>{"SMAL", "TQBR", "kept"}));
  EXPECT_TRUE(isNot);
  EXPECT_FALSE(view.GetFilterValues(3, texts, &isNot));

  // A column without values leaves both outputs alone.
  std::set<std::string> untouched = {"x"};
  bool flag = true;
  EXPECT_TRUE(view.GetFilterValues(1, untouched, &flag));
  EXPECT_EQ(untouched, (std::set<std::string>{"x"}));
  EXPECT_TRUE(flag);

  // An empty set removes the column's filter, and still refreshes.
  EXPECT_TRUE(view.SetFilterValues(2, {}, false));
  EXPECT_FALSE(view.IsColumnFiltered(2));
  EXPECT_EQ(view.refreshes, 2);
}

TEST_F(BaseRepresentationTest, KeyColumnFilterTextsBecomeKeys) {
  // Position 0 is the key column, whose texts become keys: 7 matches, while 4294967303, whose low
  // 32 bits are also 7, does not.
  EXPECT_TRUE(view.SetFilterValues(0, {"7"}, false));
  EXPECT_TRUE(view.GetFilter().Matches(MakeRow(1, {{0, CValue(uint64_t{7})}})));
  EXPECT_FALSE(view.GetFilter().Matches(MakeRow(1, {{0, CValue((int64_t{1} << 32) + 7)}})));
}

TEST_F(BaseRepresentationTest, ClearAllFilters) {
  // With no filter, ClearAllFilters reports false and does not refresh; with one, it refreshes
  // again, taking the count from 1 to 2.
  EXPECT_FALSE(view.ClearAllFilters());
  EXPECT_EQ(view.refreshes, 0);
  view.SetFilterValues(1, {"1.5"}, false);
  EXPECT_TRUE(view.ClearAllFilters());
  EXPECT_EQ(view.refreshes, 2);
  EXPECT_TRUE(view.GetFilter().IsEmpty());
}

TEST_F(BaseRepresentationTest, SetFilterCopiesEntriesAndModeAndRefreshesWhenConnected) {
  KvDb2::CTableFilter filter(true);
  filter.SetFilterValueByIndex(5, CValue("TQBR"));
  // SetFilter takes the entries and the mode, but refreshes only once connected: 0 refreshes
  // before Connect, 1 after.
  EXPECT_TRUE(view.SetFilter(filter));
  EXPECT_EQ(view.refreshes, 0);
  EXPECT_TRUE(view.GetFilter().GetMode());
  KvDb2::CTableFilter::ValueMap entries;
  view.GetFilterValueMap(entries);
  EXPECT_EQ(entries.size(), 1u);
  view.Connect();
  EXPECT_TRUE(view.SetFilter(KvDb2::CTableFilter(false)));
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_FALSE(view.GetFilter().GetMode());
}

TEST_F(BaseRepresentationTest, BaseSlotsAnswerTheirDefaults) {
  KvDb2::CBaseTableRepresentation& base = view;
  CTable table(nullptr, "T", -1, true);
  // The qualified call skips the stub's override to reach the base default, false; a single-table
  // view counts one table.
  EXPECT_FALSE(base.KvDb2::CBaseTableRepresentation::OnColumnVisibilityChanged(0, table));
  EXPECT_EQ(base.GetTableCount(), 1u);
}

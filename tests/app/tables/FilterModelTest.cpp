// The filter dialog's model: texts apart from values, selection and count.

#include "app/tables/FilterModel.h"

#include <gtest/gtest.h>

TEST(FilterModel, SelectsKeptValuesAndGivesValuesBack) {
  // Two codes share a text: they stay two entries.
  CFilterModel model({{L"Active", "12"}, {L"Active", "17"}, {L"Filled", "14"}}, {"17", "99"});
  EXPECT_FALSE(model.IsSelected(0));
  EXPECT_TRUE(model.IsSelected(1));
  EXPECT_EQ(model.GetCountText(), L"1");
  model.SetSelected(2, true);
  model.SetSelected(7, true);
  EXPECT_EQ(model.GetCountText(), L"2");
  EXPECT_EQ(model.GetSelected(), (std::set<std::string>{"14", "17"}));
  model.Reset();
  EXPECT_EQ(model.GetSelectedCount(), 0u);
  EXPECT_TRUE(model.GetSelected().empty());
}

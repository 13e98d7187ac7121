// The columns dialog's model: entries, moves, buttons and OK.

#include "app/tables/ColumnsModel.h"

#include <gtest/gtest.h>

namespace {

std::vector<KvDb2::CColumn> Columns() {
  // Six columns numbered 0 to 5, named N0 to N5, with captions A to F. Column 2 has an empty
  // caption instead, to test the fallback.
  std::vector<KvDb2::CColumn> columns;
  const char* captions[] = {"A", "B", "", "D", "E", "F"};
  for (uint32_t i = 0; i < 6; ++i)
    columns.emplace_back(i, std::string("N") + std::to_string(i), 3, "X" + std::to_string(i), 0, captions[i], 0,
                         true, 0, false, false);
  return columns;
}

std::string Order(const CColumnsModel& model) {
  // Lists each entry's column number in list order, followed by + when it is ticked and - when it
  // is not.
  std::string order;
  for (const CColumnsEntry& entry : model.GetEntries()) order += std::to_string(entry.column) + (entry.ticked ? "+" : "-");
  return order;
}

}  // namespace

TEST(ColumnsModel, ShownColumnsFirstThenTheRestAndTheFocusSelected) {
  // The shown columns 4 and 2 come first, ticked and in the given order, and the unknown column 9
  // is dropped. The rest follow unticked in number order, and focus column 2 is at position 1,
  // which becomes the selection.
  CColumnsModel model(Columns(), 2, {4, 2, 9});
  EXPECT_EQ(Order(model), "4+2+0-1-3-5-");
  EXPECT_EQ(model.GetSelected(), 1);
  // An empty caption becomes "#" and the name.
  EXPECT_EQ(model.GetEntries()[1].caption, "#N2");
  EXPECT_EQ(model.GetEntries()[0].caption, "E");
}

TEST(ColumnsModel, MovesAndTheirButtons) {
  CColumnsModel model(Columns(), 0, {0, 1, 2, 3, 4, 5});
  EXPECT_FALSE(model.CanMoveUp());
  EXPECT_TRUE(model.CanMoveDown());
  // At the top, MoveUp changes nothing.
  model.MoveUp();
  EXPECT_EQ(Order(model), "0+1+2+3+4+5+");
  model.Select(5);
  EXPECT_TRUE(model.CanMoveUp());
  EXPECT_FALSE(model.CanMoveDown());
  model.Select(3);
  model.MoveTop();  // the fourth row and the first trade places
  EXPECT_EQ(Order(model), "3+1+2+0+4+5+");
  EXPECT_EQ(model.GetSelected(), 0);
  // MoveDown swaps positions 0 and 1; MoveBottom then swaps the selection at position 1 with the
  // last, position 5, instead of shifting the rows between them.
  model.MoveDown();
  EXPECT_EQ(Order(model), "1+3+2+0+4+5+");
  model.MoveBottom();
  EXPECT_EQ(Order(model), "1+5+2+0+4+3+");
  model.Select(-1);
  EXPECT_FALSE(model.CanMoveUp());
  EXPECT_FALSE(model.CanMoveDown());
}

TEST(ColumnsModel, OkTakesTickedColumnsInListOrderAndNeedsOne) {
  CColumnsModel model(Columns(), 1, {1, 3});
  // Unticking every row makes Accept fail. The list starts as shown columns 1 and 3, then 0, 2, 4
  // and 5, so ticking positions 4 and 0 yields columns 1 and 4, in list order.
  for (int i = 0; i < 6; ++i) model.SetTicked(i, false);
  EXPECT_FALSE(model.Accept());
  model.SetTicked(4, true);
  model.SetTicked(0, true);
  ASSERT_TRUE(model.Accept());
  EXPECT_EQ(model.GetColumns(), (std::vector<uint32_t>{1, 4}));
}

#include "app/tables/RowWalk.h"

#include <gtest/gtest.h>

namespace {

struct WalkCase {
  int32_t row;
  ERowKey key;
  int32_t count;
  int32_t perPage;
  int32_t next;
};
const WalkCase kWalks[] = {
    {5, ERowKey::kUp, 20, 10, 4},        {0, ERowKey::kUp, 20, 10, 0},        {5, ERowKey::kDown, 20, 10, 6},
    {19, ERowKey::kDown, 20, 10, 19},    {15, ERowKey::kPageUp, 20, 10, 6},   {3, ERowKey::kPageUp, 20, 10, 0},
    {2, ERowKey::kPageDown, 20, 10, 11}, {15, ERowKey::kPageDown, 20, 10, 19}, {7, ERowKey::kHome, 20, 10, 0},
    {7, ERowKey::kEnd, 20, 10, 19},
    // A page of one row still moves.
    {4, ERowKey::kPageDown, 20, 1, 5},   {4, ERowKey::kPageUp, 20, 0, 3},
    // Nothing selected: the first row, or the last for End.
    {-1, ERowKey::kDown, 20, 10, 0},     {-1, ERowKey::kUp, 20, 10, 0},       {-1, ERowKey::kEnd, 20, 10, 19},
    // A row beyond the end (the list shrank) walks from the last row.
    {30, ERowKey::kUp, 20, 10, 18},
    // No rows: nowhere to go.
    {-1, ERowKey::kDown, 0, 10, -1},     {3, ERowKey::kEnd, 0, 10, -1},
};

// From the place between rows gap - 1 and gap, where a row that has gone stood.
const WalkCase kGapWalks[] = {
    {5, ERowKey::kDown, 20, 10, 5},      {5, ERowKey::kUp, 20, 10, 4},        {5, ERowKey::kPageDown, 20, 10, 13},
    {15, ERowKey::kPageUp, 20, 10, 6},   {5, ERowKey::kHome, 20, 10, 0},      {5, ERowKey::kEnd, 20, 10, 19},
    // Above the first row and below the last: the keys stay within the rows.
    {0, ERowKey::kUp, 20, 10, 0},        {0, ERowKey::kDown, 20, 10, 0},      {0, ERowKey::kPageDown, 20, 10, 8},
    {20, ERowKey::kDown, 20, 10, 19},    {20, ERowKey::kUp, 20, 10, 19},      {20, ERowKey::kPageUp, 20, 10, 11},
    {-3, ERowKey::kDown, 20, 10, 0},     {25, ERowKey::kUp, 20, 10, 19},
    {0, ERowKey::kDown, 0, 10, -1},
};

}  // namespace

TEST(RowWalk, KeysFromAGoneRowsPlaceGoToTheRowsAroundIt) {
  for (const WalkCase& c : kGapWalks)
    EXPECT_EQ(WalkFromGap(c.row, c.key, c.count, c.perPage), c.next)
        << c.row << " key " << static_cast<int>(c.key) << " of " << c.count;
}

TEST(RowWalk, KeysMoveWithinTheRows) {
  for (const WalkCase& c : kWalks)
    EXPECT_EQ(WalkRow(c.row, c.key, c.count, c.perPage), c.next)
        << c.row << " key " << static_cast<int>(c.key) << " of " << c.count;
}

namespace {

struct ColumnCase {
  int32_t x;
  bool right;
  int32_t viewWidth;
  int32_t next;
};
// Columns 50, hidden, 80, 60 and 100 wide: edges at 0, 50, 130 and 190;
// in a view 120 wide the end of the last column shows from 170 on.
const std::vector<int32_t> kWidths = {50, 0, 80, 60, 100};
const ColumnCase kColumnWalks[] = {
    {0, true, 120, 50},    {50, true, 120, 130},  {20, true, 120, 50},  {0, false, 120, 0},
    {130, false, 120, 50}, {50, false, 120, 0},   {140, false, 120, 130},
    // The last edge lies past the end: Right shows the last column whole,
    // Left from there shows the cut column whole.
    {130, true, 120, 170}, {170, true, 120, 170}, {170, false, 120, 130},
    // A view grown past the position: walked from the end.
    {250, false, 120, 130},
    // Columns that fit: nothing to scroll.
    {0, true, 400, 0},     {30, false, 400, 0},
};

}  // namespace

TEST(RowWalk, LeftAndRightScrollByWholeColumns) {
  for (const ColumnCase& c : kColumnWalks)
    EXPECT_EQ(WalkColumns(kWidths, c.x, c.viewWidth, c.right), c.next)
        << c.x << (c.right ? " right" : " left") << " in " << c.viewWidth;
  EXPECT_EQ(WalkColumns({}, 0, 120, true), 0);
  EXPECT_EQ(WalkColumns({0, 0}, 0, 120, false), 0);
}

// Over the same columns: the column shown first from a position (a column
// mostly scrolled away gives way to the next), and the position that shows a
// column first, whole, as far as the view can scroll.
TEST(RowWalk, TheFirstColumnShownStartsAtAnEdgeTheViewCanReach) {
  const struct {
    int32_t x;
    int32_t column;
  } at[] = {{-5, 0}, {0, 0},   {25, 0},  {26, 2},  {50, 2},  {90, 2},
             {91, 3}, {130, 3}, {160, 3}, {161, 4}, {250, 4}, {400, 4}};
  for (const auto& c : at) EXPECT_EQ(ColumnAt(kWidths, c.x), c.column) << c.x;
  EXPECT_EQ(ColumnAt({}, 0), -1);
  EXPECT_EQ(ColumnAt({0, 0}, 10), -1);

  const struct {
    int32_t first;
    int32_t viewWidth;
    int32_t x;
  } edges[] = {
      {0, 120, 0}, {2, 120, 50}, {3, 120, 130},
      // Hidden: the next one shown.
      {1, 120, 50},
      // The last column's edge lies past the end: the last edge the view reaches.
      {4, 120, 130}, {5, 120, 130}, {4, 50, 190},
      // Columns that fit: nothing to scroll.
      {3, 400, 0}, {-1, 120, 0},
  };
  for (const auto& c : edges)
    EXPECT_EQ(ColumnEdge(kWidths, c.first, c.viewWidth), c.x) << c.first << " in " << c.viewWidth;
  EXPECT_EQ(ColumnEdge({}, 0, 120), 0);
}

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

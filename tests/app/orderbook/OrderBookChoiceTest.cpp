#include "app/orderbook/OrderBookChoice.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

COrderBookEntry Entry(int side, double price) {
  COrderBookEntry entry;
  entry.m_side = CValue(side);
  entry.m_price = CValue(price);
  entry.m_volume = CValue(1u);
  return entry;
}

std::vector<COrderBookEntry> Levels(std::initializer_list<std::pair<int, double>> levels) {
  std::vector<COrderBookEntry> entries;
  for (const auto& [side, price] : levels) entries.push_back(Entry(side, price));
  return entries;
}

// Rows 0 to 4: 97, 98, 99 of the upper side, 101, 102 of the lower; row 5 blank.
std::vector<COrderBookEntry> FiveLevels() { return Levels({{0, 97}, {0, 98}, {0, 99}, {1, 101}, {1, 102}}); }

double PriceAt(const COrderBookLayout& layout, int row) {
  const COrderBookEntry* entry = layout.EntryAt(row);
  return entry ? entry->m_price.ToDouble() : 0.0;
}

constexpr int kPerPage = 3;

}  // namespace

// A level that leaves is not lit, and the keys go on from between the levels
// around its price, whichever rows those are now.
TEST(OrderBookChoice, KeysGoOnFromWhereALevelThatLeftStood) {
  const struct {
    int row;  // the level chosen in FiveLevels()
    std::vector<COrderBookEntry> after;
    ERowKey key;
    double lit;  // 0: a blank row
  } cases[] = {
      {1, Levels({{0, 97}, {0, 99}, {1, 101}, {1, 102}}), ERowKey::kDown, 99},
      {1, Levels({{0, 97}, {0, 99}, {1, 101}, {1, 102}}), ERowKey::kUp, 97},
      {1, Levels({{0, 97}, {0, 99}, {1, 101}, {1, 102}}), ERowKey::kPageDown, 101},
      {1, Levels({{0, 97}, {0, 99}, {1, 101}, {1, 102}}), ERowKey::kEnd, 0},
      // Prices moved by a step: 98 now stands between 97.5 and 98.5.
      {1, Levels({{0, 96.5}, {0, 97.5}, {0, 98.5}, {1, 100.5}, {1, 101.5}}), ERowKey::kDown, 98.5},
      {1, Levels({{0, 96.5}, {0, 97.5}, {0, 98.5}, {1, 100.5}, {1, 101.5}}), ERowKey::kUp, 97.5},
      // The best of the lower side leaves: the sides meet around its place.
      {3, Levels({{0, 97}, {0, 98}, {0, 99}, {1, 102}}), ERowKey::kUp, 99},
      {3, Levels({{0, 97}, {0, 98}, {0, 99}, {1, 102}}), ERowKey::kDown, 102},
      // The whole lower side leaves: Down goes to the blank row below the middle.
      {3, Levels({{0, 97}, {0, 98}, {0, 99}}), ERowKey::kDown, 0},
      {3, Levels({{0, 97}, {0, 98}, {0, 99}}), ERowKey::kUp, 99},
      // The worst of the upper side leaves, the half grown by the lower side.
      {0, Levels({{0, 98}, {0, 99}, {1, 101}, {1, 102}, {1, 103}, {1, 104}}), ERowKey::kDown, 98},
      {0, Levels({{0, 98}, {0, 99}, {1, 101}, {1, 102}, {1, 103}, {1, 104}}), ERowKey::kUp, 0},
      // The last of the lower side leaves: Down goes to the blank row below.
      {4, Levels({{0, 97}, {0, 98}, {0, 99}, {1, 101}}), ERowKey::kDown, 0},
      {4, Levels({{0, 97}, {0, 98}, {0, 99}, {1, 101}}), ERowKey::kUp, 101},
  };
  for (const auto& c : cases) {
    COrderBookLayout layout;
    layout.SetEntries(FiveLevels());
    COrderBookChoice choice;
    choice.Choose(layout, c.row);
    const double chosen = PriceAt(layout, c.row);
    layout.SetEntries(c.after);
    EXPECT_EQ(choice.LitRow(layout), -1) << chosen;
    const int row = choice.Walk(layout, c.key, kPerPage);
    ASSERT_GE(row, 0) << chosen << " key " << static_cast<int>(c.key);
    EXPECT_EQ(PriceAt(layout, row), c.lit) << chosen << " key " << static_cast<int>(c.key);
    ASSERT_TRUE(choice.GetLevel());
    EXPECT_EQ(choice.GetLevel()->price, chosen);
  }
}

// A blank row keeps its place counted from the middle: lit while it stays
// blank, unlit once a level fills it, and the keys go on from it either way.
TEST(OrderBookChoice, ABlankRowKeepsItsPlaceFromTheMiddle) {
  const struct {
    const char* how;
    std::vector<COrderBookEntry> after;
    int lit;
    int down;
    int up;
  } cases[] = {
      {"an update elsewhere", Levels({{0, 96}, {0, 98}, {0, 99}, {1, 101}, {1, 102}}), 5, 5, 4},
      // The half grows to 4: the middle, and the place with it, a row down.
      {"a longer upper side", Levels({{0, 96}, {0, 97}, {0, 98}, {0, 99}, {1, 101}}), 6, 7, 5},
      {"a level filling it", Levels({{0, 97}, {0, 98}, {0, 99}, {1, 101}, {1, 102}, {1, 103}}), -1, 5, 4},
      {"an empty book", {}, -1, -1, -1},
  };
  for (const auto& c : cases) {
    COrderBookLayout layout;
    layout.SetEntries(FiveLevels());
    COrderBookChoice choice;
    choice.Choose(layout, 5);
    EXPECT_FALSE(choice.GetLevel());
    EXPECT_EQ(choice.LitRow(layout), 5);
    layout.SetEntries(c.after);
    EXPECT_EQ(choice.LitRow(layout), c.lit) << c.how;
    EXPECT_EQ(choice.Walk(layout, ERowKey::kDown, kPerPage), c.down) << c.how;
    EXPECT_EQ(choice.Walk(layout, ERowKey::kUp, kPerPage), c.up) << c.how;
  }
  // The book emptied and back with a smaller half: the place lies below the
  // rows, and Up goes to the last.
  COrderBookLayout layout;
  layout.SetEntries(FiveLevels());
  COrderBookChoice choice;
  choice.Choose(layout, 5);
  layout.SetEntries({});
  layout.SetEntries(Levels({{0, 99}, {1, 101}}));
  EXPECT_EQ(choice.LitRow(layout), -1);
  EXPECT_EQ(choice.Walk(layout, ERowKey::kUp, kPerPage), 1);
}

TEST(OrderBookChoice, NothingChosenLightsNothingAndLeavesTheWalkToTheList) {
  COrderBookLayout layout;
  layout.SetEntries(FiveLevels());
  COrderBookChoice choice;
  EXPECT_EQ(choice.LitRow(layout), -1);
  EXPECT_EQ(choice.Walk(layout, ERowKey::kDown, kPerPage), -1);
  choice.Choose(layout, 2);
  EXPECT_EQ(choice.LitRow(layout), 2);
  EXPECT_EQ(choice.Walk(layout, ERowKey::kDown, kPerPage), 3);
  choice.Choose(layout, -1);
  EXPECT_FALSE(choice.GetLevel());
  EXPECT_EQ(choice.Walk(layout, ERowKey::kUp, kPerPage), -1);
}

#pragma once
// What the user chose in an order book, kept while the book changes under it:
// a level, which may leave the book and come back, or a blank row. It says
// which row to light and where the keys go on from, lit or not, so that a
// level leaving between two presses never sends the walk back to the top.

#include <optional>

#include "app/orderbook/OrderBookLayout.h"
#include "app/tables/RowWalk.h"

class COrderBookChoice {
 public:
  // The user chose a row of the layout: its level, or its place when blank;
  // -1 chooses nothing.
  void Choose(const COrderBookLayout& layout, int row);
  void Clear();

  // The level chosen; none when a blank row or nothing is.
  const std::optional<CBookLevel>& GetLevel() const { return m_level; }
  // The row to light: the level's while the book has it, the blank row's
  // while it stays blank; -1 otherwise, so Enter acts on no level the user
  // did not choose.
  int LitRow(const COrderBookLayout& layout) const;
  // The row a key leads to from the choice, lit or not; -1 when nothing is
  // chosen or the book has no rows.
  int Walk(const COrderBookLayout& layout, ERowKey key, int perPage) const;

 private:
  std::optional<CBookLevel> m_level;
  // A blank row, counted from the middle where the best prices meet: the
  // layout keeps the middle where the user looks, and the place keeps its
  // distance from the best prices also when the half grows.
  std::optional<int> m_blank;
};

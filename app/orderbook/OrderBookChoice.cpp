#include "app/orderbook/OrderBookChoice.h"

#include <algorithm>

void COrderBookChoice::Choose(const COrderBookLayout& layout, int row) {
  Clear();
  if (row < 0) return;
  CBookLevel level;
  if (layout.LevelAt(row, level))
    m_level = level;
  else
    m_blank = row - layout.GetHalf();
}

void COrderBookChoice::Clear() {
  m_level.reset();
  m_blank.reset();
}

int COrderBookChoice::LitRow(const COrderBookLayout& layout) const {
  if (m_level) return layout.RowOf(*m_level);
  if (!m_blank) return -1;
  const int row = layout.GetHalf() + *m_blank;
  return row >= 0 && row < layout.GetRowCount() && layout.EntryAt(row) == nullptr ? row : -1;
}

int COrderBookChoice::Walk(const COrderBookLayout& layout, ERowKey key, int perPage) const {
  const int count = layout.GetRowCount();
  if (m_level) {
    const int row = layout.RowOf(*m_level);
    // A level that has left goes on from between the levels around its price.
    return row >= 0 ? WalkRow(row, key, count, perPage) : WalkFromGap(layout.PlaceOf(*m_level), key, count, perPage);
  }
  if (!m_blank) return -1;
  // A level filling the blank row is no choice of the user's, but the walk
  // goes on from its place all the same.
  const int row = layout.GetHalf() + *m_blank;
  return row >= 0 && row < count ? WalkRow(row, key, count, perPage)
                                 : WalkFromGap(std::clamp(row, 0, count), key, count, perPage);
}

#include "app/tables/RowWalk.h"

#include <algorithm>

int32_t WalkRow(int32_t row, ERowKey key, int32_t count, int32_t perPage) {
  if (count <= 0) return -1;
  const int32_t last = count - 1;
  if (row < 0) return key == ERowKey::kEnd ? last : 0;
  row = std::min(row, last);
  const int32_t page = std::max(1, perPage - 1);
  switch (key) {
    case ERowKey::kUp:
      return std::max(0, row - 1);
    case ERowKey::kDown:
      return std::min(last, row + 1);
    case ERowKey::kPageUp:
      return std::max(0, row - page);
    case ERowKey::kPageDown:
      return std::min(last, row + page);
    case ERowKey::kHome:
      return 0;
    case ERowKey::kEnd:
      return last;
  }
  return row;
}

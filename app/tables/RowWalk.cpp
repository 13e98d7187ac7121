/*
 * Works out the key walks as arithmetic on counts and pixel widths, with no window. WalkRow and
 * WalkFromGap both go through Step, which takes separate starting rows for the downward and upward
 * keys. The column helpers skip widths of 0 or less as hidden and bound positions by ScrollEnd.
 */
#include "app/tables/RowWalk.h"

#include <algorithm>

namespace {

// The downward keys step from `above`, the upward ones from `below`: the same
// row for a row, the two rows around it for a gap.
int32_t Step(int32_t above, int32_t below, ERowKey key, int32_t count, int32_t perPage) {
  const int32_t last = count - 1;
  // A page is one row less than fits, and at least one: with 10 per page, PageDown from row 3
  // lands on 12.
  const int32_t page = std::max(1, perPage - 1);
  switch (key) {
    case ERowKey::kUp:
      return std::clamp(below - 1, 0, last);
    case ERowKey::kDown:
      return std::clamp(above + 1, 0, last);
    case ERowKey::kPageUp:
      return std::clamp(below - page, 0, last);
    case ERowKey::kPageDown:
      return std::clamp(above + page, 0, last);
    case ERowKey::kHome:
      return 0;
    case ERowKey::kEnd:
      return last;
  }
  return std::clamp(below, 0, last);
}

// The farthest sideways scroll position: the last column's end at the view's right edge.
int32_t ScrollEnd(const std::vector<int32_t>& widths, int32_t viewWidth) {
  int32_t total = 0;
  for (int32_t width : widths) total += std::max(0, width);
  // Widths 100 and 200 in a 250-wide view give 50; the result is never below 0.
  return std::max(0, total - viewWidth);
}

}  // namespace

int32_t WalkRow(int32_t row, ERowKey key, int32_t count, int32_t perPage) {
  if (count <= 0) return -1;
  if (row < 0) return key == ERowKey::kEnd ? count - 1 : 0;
  row = std::min(row, count - 1);
  return Step(row, row, key, count, perPage);
}

int32_t WalkFromGap(int32_t gap, ERowKey key, int32_t count, int32_t perPage) {
  if (count <= 0) return -1;
  // Above is the row before the gap and below is the row after it. With gap 5, Down goes to 5 and
  // Up to 4; with gap 0, Up is clamped to row 0.
  return Step(gap - 1, gap, key, count, perPage);
}

int32_t WalkColumns(const std::vector<int32_t>& widths, int32_t x, int32_t viewWidth, bool right) {
  const int32_t end = ScrollEnd(widths, viewWidth);
  x = std::clamp(x, 0, end);
  int32_t before = 0;
  int32_t left = 0;
  for (int32_t width : widths) {
    if (width <= 0) continue;
    // With widths 100, 100, 100 in a 150-wide view, Right from 100 meets the edge at 200 and stops
    // at the end, 150.
    if (right && left > x) return std::min(left, end);
    if (!right && left < x) before = left;
    left += width;
  }
  return right ? end : before;
}

int32_t ColumnAt(const std::vector<int32_t>& widths, int32_t x) {
  x = std::max(0, x);
  int32_t found = -1;
  bool mostlyHidden = false;
  int32_t left = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] <= 0) continue;
    if (left > x) return mostlyHidden ? static_cast<int32_t>(i) : found;
    found = static_cast<int32_t>(i);
    // This is true when more than half of this column lies left of x. With widths 100, 100 and x
    // 60, column 1 is returned.
    mostlyHidden = 2 * (x - left) > widths[i];
    left += widths[i];
  }
  return found;
}

int32_t ColumnEdge(const std::vector<int32_t>& widths, int32_t first, int32_t viewWidth) {
  const int32_t end = ScrollEnd(widths, viewWidth);
  int32_t reached = 0;
  int32_t left = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] <= 0) continue;
    if (left > end) break;
    reached = left;
    if (static_cast<int32_t>(i) >= first) break;
    left += widths[i];
  }
  return reached;
}

#pragma once
// Walking a list's rows with the keys, as the platform's list does: one row
// up or down, a page less one row up or down (the row at the page's edge stays
// in view), the first or the last row. Left and Right scroll its columns
// sideways by whole columns and leave the row where it is.

#include <cstdint>
#include <vector>

enum class ERowKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

// The row the key moves to from `row` among `count` rows of which `perPage`
// fit; -1 when there are no rows. With none selected (-1) any key but End
// goes to the first row; a row beyond the end walks from the last.
int32_t WalkRow(int32_t row, ERowKey key, int32_t count, int32_t perPage);

// The same from a place between rows `gap` - 1 and `gap`, where a row that has
// gone stood: Down goes to row `gap`, Up to row `gap` - 1, the pages likewise,
// within the rows; -1 when there are no rows.
int32_t WalkFromGap(int32_t gap, ERowKey key, int32_t count, int32_t perPage);

// The sideways scroll position, in pixels, that Left or Right leads to from
// `x` over columns of these widths (0: hidden) in a view `viewWidth` wide:
// the left edge of the column before or after the one shown first, so that
// the first column shown starts at the view's left edge; past the last edge
// the view can reach, the end of the last column at its right edge.
int32_t WalkColumns(const std::vector<int32_t>& widths, int32_t x, int32_t viewWidth, bool right);

// The column (an index into `widths`) shown first from scroll position `x`:
// the one that holds x, or the next one shown when less than half of it is in
// view, as the eye takes it; never a hidden one; -1 when there is none.
int32_t ColumnAt(const std::vector<int32_t>& widths, int32_t x);

// The sideways scroll position that starts the view at the left edge of
// column `first` (the next one shown when it is hidden); when the view cannot
// scroll so far, at the last column edge it can reach. Either way the first
// column shown is whole.
int32_t ColumnEdge(const std::vector<int32_t>& widths, int32_t first, int32_t viewWidth);

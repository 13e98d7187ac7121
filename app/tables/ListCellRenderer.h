#pragma once
// The cells of the program's lists (table views, order book): the text in its
// column's alignment, ending with an ellipsis when it does not fit the cell
// or the part of it in view, so that its start is always shown and a cut
// number is marked; the selected row framed and, where its cells are
// plain, tinted, keeping the colours the rules give its cells and legible with
// and without focus (SelectionColours).

#include <wx/grid.h>

#include "app/tables/SelectionColours.h"

class CListCellRenderer : public wxGridCellStringRenderer {
 public:
  // Room between a cell's edges and its text.
  static constexpr int kCellMargin = 3;
  static constexpr int kFrameWidth = 2;

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override { return new CListCellRenderer; }

  // Where a cell's text goes inside the cell's rectangle.
  static wxRect TextArea(const wxRect& cell);
  // The part of a cell (in the grid's unscrolled pixels) that the grid window
  // shows across. Scrolled sideways, a cell cut by the list's edge fits its
  // text to that part, with the ellipsis when cut, as a too-narrow cell does:
  // a scroll bar's thumb or the wheel stop anywhere, and the end of the last
  // column is seldom a column's edge, so a column cut at the edge cannot
  // always be scrolled away. GTK draws the whole grid window again after a
  // scroll, so every cell is fitted to where it now stands.
  static wxRect PartInView(const wxGrid& grid, const wxRect& cell);
  // The text as drawn in `width`: whole, or its start and an ellipsis. `dc`
  // carries the cell's font.
  static wxString ShownText(const wxDC& dc, const wxString& text, int width);
  // The colours a cell of these attributes is drawn in; the frame is drawn
  // only around a selected row.
  static CSelectedCell CellColours(const wxGrid& grid, const wxGridCellAttr& attr, bool selected, bool focused);
};

COLORREF ToColorRef(const wxColour& colour);
wxColour FromColorRef(COLORREF colour);

/*
 * Draws each list cell. It fills the background in colours picked from the attribute, the
 * selection and the focus. It writes the value fitted to the visible part of the cell less its
 * margins. For a selected row it adds bars so the row reads as one framed band.
 */
#include "app/tables/ListCellRenderer.h"

#include <algorithm>

#include <wx/dc.h>

#include "platform/wx/TextMetrics.h"

// Packs into the 0x00BBGGRR integers the colour rules use; alpha is not carried.
COLORREF ToColorRef(const wxColour& colour) { return RGB(colour.Red(), colour.Green(), colour.Blue()); }

wxColour FromColorRef(COLORREF colour) { return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

namespace {

// The first and last columns a row's frame closes at: those with a width.
bool IsEdgeColumn(const wxGrid& grid, int col, int step) {
  // Any column further in direction `step` with a width means `col` is not the edge. With widths
  // 50, 0 and 80, column 2 is the right edge and column 0 the left one.
  for (int other = col + step; other >= 0 && other < grid.GetNumberCols(); other += step)
    if (grid.GetColSize(other) > 0) return false;
  return true;
}

}  // namespace

wxRect CListCellRenderer::TextArea(const wxRect& cell) {
  wxRect area = cell;
  area.Deflate(kCellMargin, 0);
  // Deflate takes 3 pixels off each side, so a 4-pixel cell would come to -2; the width is held at
  // 0.
  area.width = std::max(0, area.width);
  return area;
}

wxRect CListCellRenderer::PartInView(const wxGrid& grid, const wxRect& cell) {
  const int viewWidth = grid.GetGridWindow()->GetClientSize().GetWidth();
  // A window not laid out yet shows nothing; its cells are taken whole.
  if (viewWidth <= 0) return cell;
  int left = 0;
  int top = 0;
  // The unscrolled position of the view's top-left corner is the scroll offset.
  grid.CalcUnscrolledPosition(0, 0, &left, &top);
  wxRect part = cell;
  part.x = std::max(cell.x, left);
  // A cell at x 100 and 80 wide, in a view starting at 150 and 200 wide, gives a part starting at
  // 150 that is 30 wide.
  part.width = std::max(0, std::min(cell.GetRight() + 1, left + viewWidth) - part.x);
  return part;
}

wxString CListCellRenderer::ShownText(const wxDC& dc, const wxString& text, int width) {
  return Platform::FitTextIn(dc, text, width);
}

CSelectedCell CListCellRenderer::CellColours(const wxGrid& grid, const wxGridCellAttr& attr, bool selected,
                                             bool focused) {
  const COLORREF text = ToColorRef(attr.GetTextColour());
  const COLORREF background = ToColorRef(attr.GetBackgroundColour());
  if (!selected) return CSelectedCell{text, background, background};
  const COLORREF selection = focused ? ToColorRef(grid.GetSelectionBackground()) : kUnfocusedSelection;
  return SelectedCell(text, background, ToColorRef(grid.GetDefaultCellBackgroundColour()), selection);
}

void CListCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                             bool isSelected) {
  const CSelectedCell colours = CellColours(grid, attr, isSelected, grid.HasFocus());
  wxDCClipper clip(dc, rect);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(FromColorRef(colours.background)));
  dc.DrawRectangle(rect);

  const wxString value = grid.GetCellValue(row, col);
  dc.SetFont(attr.GetFont());
  const wxRect area = TextArea(PartInView(grid, rect));
  // Most texts fit: measured once, and fitted only when they do not.
  wxSize extent = dc.GetTextExtent(value);
  wxString shown = value;
  if (extent.GetWidth() > area.width) {
    shown = ShownText(dc, value, area.width);
    extent = dc.GetTextExtent(shown);
  }
  int horizontal = wxALIGN_LEFT;
  int vertical = wxALIGN_CENTRE;
  attr.GetAlignment(&horizontal, &vertical);
  int x = area.x;
  // A cut text starts at the left edge, where its first letters are read.
  if (shown == value && (horizontal & wxALIGN_RIGHT) != 0)
    x = area.GetRight() + 1 - extent.GetWidth();
  else if (shown == value && (horizontal & wxALIGN_CENTRE_HORIZONTAL) != 0)
    x = area.x + (area.width - extent.GetWidth()) / 2;
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(FromColorRef(colours.text));
  dc.DrawText(shown, x, rect.y + (rect.height - extent.GetHeight()) / 2);

  if (!isSelected) return;
  dc.SetBrush(wxBrush(FromColorRef(colours.frame)));
  // Top and bottom bars go in every cell of the row so that they join; the sides go only in the
  // outer columns with width.
  dc.DrawRectangle(rect.x, rect.y, rect.width, kFrameWidth);
  dc.DrawRectangle(rect.x, rect.GetBottom() + 1 - kFrameWidth, rect.width, kFrameWidth);
  if (IsEdgeColumn(grid, col, -1)) dc.DrawRectangle(rect.x, rect.y, kFrameWidth, rect.height);
  if (IsEdgeColumn(grid, col, 1)) dc.DrawRectangle(rect.GetRight() + 1 - kFrameWidth, rect.y, kFrameWidth, rect.height);
}

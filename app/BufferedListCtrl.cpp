/*
 * Places the list grid on a view rectangle and finds the grid row under a client point.
 */
#include "app/BufferedListCtrl.h"

CBufferedListCtrl::CBufferedListCtrl(wxWindow* parent)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE) {}

void CBufferedListCtrl::FitToRect(const RECT& rect) {
  // A rectangle equal to the stored one is ignored, so repeated layout passes do not resize the
  // grid.
  if (rect.left == m_placement.left && rect.top == m_placement.top && rect.right == m_placement.right &&
      rect.bottom == m_placement.bottom)
    return;
  m_placement = rect;
  SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

int CBufferedListCtrl::HitTestRow(const wxPoint& point) const {
  int x = 0;
  int y = 0;
  // The point is turned into unscrolled grid coordinates, so a scrolled list still finds the right
  // row.
  CalcUnscrolledPosition(point.x, point.y, &x, &y);
  return YToRow(y);
}

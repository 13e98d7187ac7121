#pragma once
// The base of the program's report lists (table views, order book): a grid
// set up to behave as a list (no row labels, read-only, whole-row
// selection) that keeps itself on the window manager's view rectangle. GTK
// windows are double-buffered already, so it paints straight.

#include <wx/grid.h>

#include "platform/WinTypes.h"

class CBufferedListCtrl : public wxGrid {
 public:
  explicit CBufferedListCtrl(wxWindow* parent);

  // Moves the list onto the rectangle when it differs from the last one.
  void FitToRect(const RECT& rect);
  const RECT& GetPlacement() const { return m_placement; }
  // The row under a point of the grid window's client area; -1 for none.
  int HitTestRow(const wxPoint& point) const;

 private:
  RECT m_placement{0, 0, 0, 0};
};

#pragma once
// The base of the program's report lists (table views, order book): a grid
// set up to behave as a list (no row labels, read-only, whole-row
// selection, whole rows scrolled) that keeps itself on the window manager's
// view rectangle, draws its cells with CListCellRenderer and walks its rows
// with Up, Down, Page Up, Page Down, Home and End; Left and Right scroll its
// columns by whole columns and keep the row, and a column resized leaves the
// first column shown whole; Enter leaves the row and acts on it as its owner
// says. One row is chosen at most, whatever modifier a key or tap comes
// with. GTK windows are double-buffered already, so it paints straight.

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/grid.h>

#include "app/tables/RowWalk.h"
#include "app/tables/SelectionColours.h"
#include "platform/WinTypes.h"

class CBufferedListCtrl : public wxGrid {
 public:
  explicit CBufferedListCtrl(wxWindow* parent, const wxPoint& position = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize);

  // Moves the list onto the rectangle when it differs from the last one.
  void FitToRect(const RECT& rect);
  const RECT& GetPlacement() const { return m_placement; }
  // The row under a point of the grid window's client area; -1 for none.
  int HitTestRow(const wxPoint& point) const;
  // How many whole rows the window shows.
  int32_t GetCountPerPage() const;

  // The selected row; -1 for none.
  int GetCurrentRow() const;
  // Selects the row the key leads to and brings it into view.
  void WalkRows(ERowKey key);
  // Selects a row and puts the cursor on it, so that the keys walk on from it.
  void SelectListRow(int row);
  // Scrolls the row into view without moving sideways.
  void ShowRow(int row);
  // Scrolls the columns sideways by one whole column (WalkColumns); the row
  // stays selected and the cursor moves to the first column shown.
  void WalkColumns(bool right);
  // The column shown first, whole or cut by the left edge; -1 for none.
  int GetFirstShownColumn() const;
  // Scrolls sideways to start the view at the column's left edge, or at the
  // last edge the view can reach (ColumnEdge): after columns are hidden,
  // shown or resized, the first column shown is whole again.
  void ShowColumnFirst(int col);

  // A cell's text as its renderer draws it in the part of its column in view.
  wxString GetShownText(int row, int col);
  // The colours its renderer draws a cell in, selected or not.
  CSelectedCell GetCellColours(int row, int col, bool selected, bool focused);

  // Told of the row the user selects (-1: none); not of the rows the program
  // selects or moves itself while a CListChange lives.
  void SetRowChosenHandler(std::function<void(int row)> handler) { m_rowChosen = std::move(handler); }
  // Told of Enter on the selected row (-1: none selected).
  void SetEnterHandler(std::function<void(int row)> handler) { m_enter = std::move(handler); }
  // Asked, for a walk key while no row is selected, for the row the key leads
  // to from where the owner's chosen row stood (-1: the walk starts afresh).
  void SetUnselectedWalkHandler(std::function<int(ERowKey key, int32_t perPage)> handler) {
    m_unselectedWalk = std::move(handler);
  }

  // Marks the list's selection changes as the program's own for as long as it lives.
  class CListChange {
   public:
    explicit CListChange(CBufferedListCtrl& list) : m_list(list) { ++m_list.m_listChanging; }
    ~CListChange() { --m_list.m_listChanging; }
    CListChange(const CListChange&) = delete;
    CListChange& operator=(const CListChange&) = delete;

   private:
    CBufferedListCtrl& m_list;
  };

 private:
  void OnKeyDown(wxKeyEvent& event);
  void OnRangeSelected(wxGridRangeSelectEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  // The sideways scroll position in pixels.
  int GetScrollX() const;
  // The widths of the columns in the order shown; 0 for a hidden one.
  std::vector<int32_t> ColumnWidths() const;

  RECT m_placement{0, 0, 0, 0};
  std::function<void(int row)> m_rowChosen;
  std::function<void(int row)> m_enter;
  std::function<int(ERowKey key, int32_t perPage)> m_unselectedWalk;
  // Above 0 while the program itself moves the rows or the selection: only
  // the user's own selections are chosen rows.
  int m_listChanging = 0;
};

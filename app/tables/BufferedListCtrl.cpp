#include "app/tables/BufferedListCtrl.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <wx/dcclient.h>

#include "app/forms/GuardedHandler.h"
#include "app/tables/ListCellRenderer.h"

namespace {

std::optional<ERowKey> RowKey(int code) {
  switch (code) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
      return ERowKey::kUp;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      return ERowKey::kDown;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      return ERowKey::kPageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      return ERowKey::kPageDown;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      return ERowKey::kHome;
    case WXK_END:
    case WXK_NUMPAD_END:
      return ERowKey::kEnd;
    default:
      return std::nullopt;
  }
}

// Right: true, Left: false; neither: none.
std::optional<bool> ColumnKey(int code) {
  if (code == WXK_RIGHT || code == WXK_NUMPAD_RIGHT) return true;
  if (code == WXK_LEFT || code == WXK_NUMPAD_LEFT) return false;
  return std::nullopt;
}

}  // namespace

CBufferedListCtrl::CBufferedListCtrl(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxGrid(parent, wxID_ANY, position, size, wxWANTS_CHARS | wxBORDER_NONE) {
  HideRowLabels();
  EnableEditing(false);
  DisableDragRowSize();
  // Columns are resized from the header only: a cell's edge in the rows took
  // a tap for a resize when the columns moved under the pointer before it.
  DisableDragGridSize();
  // The selected row shows where the keys are; no cell cursor besides.
  SetCellHighlightPenWidth(0);
  SetCellHighlightROPenWidth(0);
  SetDefaultRowSize(GetCharHeight() + 6, true);
  SetColLabelSize(GetCharHeight() + 8);
  // Whole rows scroll, so the top row is never cut; sideways a pixel is the
  // unit, so that Left and Right can put a column's edge at the left edge.
  SetScrollLineY(GetDefaultRowSize());
  SetScrollLineX(1);
  // Every text cell of the list, whatever attributes its table gives it.
  RegisterDataType(wxGRID_VALUE_STRING, new CListCellRenderer, new wxGridCellTextEditor);
  Bind(wxEVT_KEY_DOWN, &CBufferedListCtrl::OnKeyDown, this);
  Bind(wxEVT_GRID_RANGE_SELECTED, &CBufferedListCtrl::OnRangeSelected, this);
  // Columns narrowed, the list may no longer scroll as far; widened, the
  // column cut where the view ended stays cut: the first one shown is whole.
  Bind(wxEVT_GRID_COL_SIZE, [this](wxGridSizeEvent& event) {
    event.Skip();
    RunGuarded(this, [this] { ShowColumnFirst(GetFirstShownColumn()); });
  });
  // The list widened (the screen turned) may no longer start as far right:
  // wx keeps the view filled from whatever pixel that leaves, mid-column.
  // Once wx has done so, the column that was first starts the view, or the
  // last column edge the view can reach.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    const int first = GetFirstShownColumn();
    CallAfter([this, first] { RunGuarded(this, [this, first] { ShowColumnFirst(first); }); });
  });
  GetGridWindow()->Bind(wxEVT_LEFT_DOWN, &CBufferedListCtrl::OnMouse, this);
  GetGridWindow()->Bind(wxEVT_LEFT_DCLICK, &CBufferedListCtrl::OnMouse, this);
  GetGridWindow()->Bind(wxEVT_LEFT_UP, &CBufferedListCtrl::OnMouse, this);
  GetGridWindow()->Bind(wxEVT_MOTION, &CBufferedListCtrl::OnMouse, this);
  GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, &CBufferedListCtrl::OnWheel, this);
  // wx ends a column resize on any release in the header that shows the
  // resize pointer, even one no resize began for (its press closed a menu,
  // or the columns moved under the pointer): that release only resets it.
  GetGridColLabelWindow()->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    if (m_cursorMode == WXGRID_CURSOR_RESIZE_COL && m_dragRowOrCol == -1) {
      ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, GetGridColLabelWindow());
      return;
    }
    event.Skip();
  });
}

void CBufferedListCtrl::FitToRect(const RECT& rect) {
  if (rect.left == m_placement.left && rect.top == m_placement.top && rect.right == m_placement.right &&
      rect.bottom == m_placement.bottom)
    return;
  m_placement = rect;
  SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

int CBufferedListCtrl::HitTestRow(const wxPoint& point) const {
  int x = 0;
  int y = 0;
  CalcUnscrolledPosition(point.x, point.y, &x, &y);
  return YToRow(y);
}

int32_t CBufferedListCtrl::GetCountPerPage() const {
  const int height = GetGridWindow()->GetClientSize().GetHeight();
  return std::max(1, height / std::max(1, GetDefaultRowSize()));
}

int CBufferedListCtrl::GetCurrentRow() const {
  const wxArrayInt selected = GetSelectedRows();
  return selected.empty() ? -1 : selected[0];
}

void CBufferedListCtrl::WalkRows(ERowKey key) {
  const int current = GetCurrentRow();
  // A chosen row can be out of sight of the selection (an order book's level
  // gone for now): the walk goes on from its place, not from the top.
  int row = current < 0 && m_unselectedWalk ? m_unselectedWalk(key, GetCountPerPage()) : -1;
  if (row < 0) row = WalkRow(current, key, GetNumberRows(), GetCountPerPage());
  if (row < 0) return;
  SelectListRow(row);
  ShowRow(row);
}

void CBufferedListCtrl::SelectListRow(int row) {
  if (row < 0 || row >= GetNumberRows() || GetNumberCols() == 0) return;
  SetGridCursor(row, std::clamp(GetGridCursorCol(), 0, GetNumberCols() - 1));
  wxGrid::SelectRow(row);
}

void CBufferedListCtrl::ShowRow(int row) {
  if (row < 0 || row >= GetNumberRows() || GetNumberCols() == 0) return;
  MakeCellVisible(row, std::max(0, GetFirstFullyVisibleColumn()));
}

void CBufferedListCtrl::WalkColumns(bool right) {
  const int x = ::WalkColumns(ColumnWidths(), GetScrollX(), GetGridWindow()->GetClientSize().GetWidth(), right);
  Scroll(x / std::max(1, GetScrollLineX()), -1);
  // The menu key opens at the cursor's column and brings it into view.
  const int first = GetFirstFullyVisibleColumn();
  if (first >= 0 && GetGridCursorRow() >= 0) SetGridCursor(GetGridCursorRow(), first);
}

int CBufferedListCtrl::GetFirstShownColumn() const {
  const int position = ColumnAt(ColumnWidths(), GetScrollX());
  return position < 0 ? -1 : GetColAt(position);
}

void CBufferedListCtrl::ShowColumnFirst(int col) {
  const int viewWidth = GetGridWindow()->GetClientSize().GetWidth();
  // A window not laid out yet has no view to start.
  if (viewWidth <= 0) return;
  // A column past the last: the last edge the view can reach.
  const int position = col < 0 ? 0 : col < GetNumberCols() ? GetColPos(col) : GetNumberCols();
  const int x = ColumnEdge(ColumnWidths(), position, viewWidth);
  if (x != GetScrollX()) Scroll(x / std::max(1, GetScrollLineX()), -1);
}

std::vector<int32_t> CBufferedListCtrl::ColumnWidths() const {
  std::vector<int32_t> widths;
  for (int position = 0; position < GetNumberCols(); ++position) widths.push_back(GetColSize(GetColAt(position)));
  return widths;
}

int CBufferedListCtrl::GetScrollX() const {
  int x = 0;
  int y = 0;
  CalcUnscrolledPosition(0, 0, &x, &y);
  return x;
}

wxString CBufferedListCtrl::GetShownText(int row, int col) {
  wxGridCellAttr* attr = GetCellAttr(row, col);
  wxClientDC dc(GetGridWindow());
  dc.SetFont(attr->GetFont());
  attr->DecRef();
  const wxRect part = CListCellRenderer::PartInView(*this, CellToRect(row, col));
  return CListCellRenderer::ShownText(dc, GetCellValue(row, col), CListCellRenderer::TextArea(part).width);
}

CSelectedCell CBufferedListCtrl::GetCellColours(int row, int col, bool selected, bool focused) {
  wxGridCellAttr* attr = GetCellAttr(row, col);
  const CSelectedCell colours = CListCellRenderer::CellColours(*this, *attr, selected, focused);
  attr->DecRef();
  return colours;
}

void CBufferedListCtrl::OnKeyDown(wxKeyEvent& event) {
  // Shift, Ctrl and Alt make the grid's keys extend, toggle or drop its
  // selection; a list holds one chosen row, so with the list's keys they
  // change nothing.
  const int code = event.GetKeyCode();
  // The grid's Enter moves its cursor down and drops the selected row, and
  // the keys would walk on from the first row: Enter keeps the row.
  if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
    if (m_enter) RunGuarded(this, [&] { m_enter(GetCurrentRow()); });
    return;
  }
  if (const std::optional<ERowKey> key = RowKey(code)) {
    RunGuarded(this, [&] { WalkRows(*key); });
    return;
  }
  // The grid's Left and Right move its cursor to another cell, dropping the
  // row: here they scroll sideways, the only keys that reach hidden columns.
  if (const std::optional<bool> right = ColumnKey(code)) {
    RunGuarded(this, [&] { WalkColumns(*right); });
    return;
  }
  // The grid's Space moves the cursor sideways or selects rows and columns.
  if (code == WXK_SPACE || code == WXK_NUMPAD_SPACE) return;
  event.Skip();
}

void CBufferedListCtrl::OnMouse(wxMouseEvent& event) {
  // Shift and Ctrl with a tap would extend or toggle the grid's selection,
  // and a drag would select the rows it crosses: here a tap chooses its row
  // whatever is held, and a finger moving on the list selects nothing more.
  event.SetShiftDown(false);
  event.SetControlDown(false);
  event.SetMetaDown(false);
  if (event.GetEventType() == wxEVT_MOTION) event.SetLeftDown(false);
  event.Skip();
}

void CBufferedListCtrl::OnWheel(wxMouseEvent& event) {
  // Sideways a pixel is the scroll unit: the wheel turned sideways walks
  // whole columns, as Left and Right do.
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_HORIZONTAL || event.GetWheelRotation() == 0) {
    event.Skip();
    return;
  }
  RunGuarded(this, [&] { WalkColumns(event.GetWheelRotation() > 0); });
}

void CBufferedListCtrl::OnRangeSelected(wxGridRangeSelectEvent& event) {
  event.Skip();
  if (m_listChanging > 0 || !m_rowChosen) return;
  RunGuarded(this, [&] { m_rowChosen(GetCurrentRow()); });
}

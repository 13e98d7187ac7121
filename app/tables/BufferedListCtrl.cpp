#include "app/tables/BufferedListCtrl.h"

#include <algorithm>
#include <optional>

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

}  // namespace

CBufferedListCtrl::CBufferedListCtrl(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxGrid(parent, wxID_ANY, position, size, wxWANTS_CHARS | wxBORDER_NONE) {
  HideRowLabels();
  EnableEditing(false);
  DisableDragRowSize();
  // The selected row shows where the keys are; no cell cursor besides.
  SetCellHighlightPenWidth(0);
  SetCellHighlightROPenWidth(0);
  SetDefaultRowSize(GetCharHeight() + 6, true);
  SetColLabelSize(GetCharHeight() + 8);
  // Whole rows scroll, so the top row is never cut.
  SetScrollLineY(GetDefaultRowSize());
  // Every text cell of the list, whatever attributes its table gives it.
  RegisterDataType(wxGRID_VALUE_STRING, new CListCellRenderer, new wxGridCellTextEditor);
  Bind(wxEVT_KEY_DOWN, &CBufferedListCtrl::OnKeyDown, this);
  Bind(wxEVT_GRID_RANGE_SELECTED, &CBufferedListCtrl::OnRangeSelected, this);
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
  const int row = WalkRow(GetCurrentRow(), key, GetNumberRows(), GetCountPerPage());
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

wxString CBufferedListCtrl::GetShownText(int row, int col) {
  wxGridCellAttr* attr = GetCellAttr(row, col);
  wxClientDC dc(GetGridWindow());
  dc.SetFont(attr->GetFont());
  attr->DecRef();
  return CListCellRenderer::ShownText(dc, GetCellValue(row, col),
                                      CListCellRenderer::TextArea(CellToRect(row, col)).width);
}

CSelectedCell CBufferedListCtrl::GetCellColours(int row, int col, bool selected, bool focused) {
  wxGridCellAttr* attr = GetCellAttr(row, col);
  const CSelectedCell colours = CListCellRenderer::CellColours(*this, *attr, selected, focused);
  attr->DecRef();
  return colours;
}

void CBufferedListCtrl::OnKeyDown(wxKeyEvent& event) {
  // The grid's Enter moves its cursor down and drops the selected row, and
  // the keys would walk on from the first row: Enter keeps the row.
  if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
    if (m_enter) RunGuarded(this, [&] { m_enter(GetCurrentRow()); });
    return;
  }
  const std::optional<ERowKey> key = RowKey(event.GetKeyCode());
  if (!key || event.AltDown()) {
    event.Skip();
    return;
  }
  RunGuarded(this, [&] { WalkRows(*key); });
}

void CBufferedListCtrl::OnRangeSelected(wxGridRangeSelectEvent& event) {
  event.Skip();
  if (m_listChanging > 0 || !m_rowChosen) return;
  RunGuarded(this, [&] { m_rowChosen(GetCurrentRow()); });
}

/*
 * A wxGrid window that shows a CDataListCtrl. It serves the list's sink calls (row count, columns,
 * header images, repaint, selection, redraw suspension) and its two dialogs, and it passes clicks,
 * column resizes, menu commands and keys back to the list. The grid's table holds no data: it
 * reports m_count and m_columns and asks the list for each cell's text and colours. The colours
 * are cached for one row at a time and dropped on every paint and every change of row count or
 * columns. Header captions and the sort and filter marks are drawn by renderers built in advance,
 * one per image and alignment. A press held on the grid window without moving far opens the
 * context menu, as do the menu key and Shift+F10.
 */
#include "app/tables/DataListGrid.h"

#include <algorithm>
#include <utility>

#include <wx/dcclient.h>
#include <wx/renderer.h>

#include "app/tables/ColumnHeaderRenderer.h"
#include "app/tables/ColumnsDlg.h"
#include "app/tables/FilterDlg.h"
#include "app/forms/GuardedHandler.h"
#include "app/tables/ListCellRenderer.h"
#include "platform/wx/TextMetrics.h"
#include "platform/wx/WxIds.h"

namespace {

// Images 0 to 5 as the list makes them: sort 0, 1 or 2, plus 3 when filtered.
constexpr int kHeaderImages = 6;
// Marks are 8-pixel squares; two marks with their gaps need 2 × 8 + 6 = 22 pixels.
constexpr int kMarkSize = 8;
// The caption gives way to the marks at the header's right edge.
constexpr int kMarkRoom = 2 * kMarkSize + 6;

}  // namespace

// The rows are the list's: the table only reports the count and asks the
// list for texts and colours.
class CDataListGrid::CTable : public wxGridTableBase {
 public:
  explicit CTable(CDataListGrid& grid) : m_grid(grid) {}
  // The grid learns the row count only from m_count, which SetItemCount changes before telling the
  // grid.
  int GetNumberRows() override { return static_cast<int>(m_grid.m_count); }
  int GetNumberCols() override { return static_cast<int>(m_grid.m_columns.size()); }
  // Texts come from the list by display position; a failure shows an empty cell.
  wxString GetValue(int row, int col) override {
    try {
      return wxString(m_grid.m_list.GetCellText(row, col));
    } catch (...) {
      return wxString();
    }
  }
  // Cells are read-only: edits are dropped.
  void SetValue(int, int, const wxString&) override {}
  // No cell counts as empty to the grid, whatever its text.
  bool IsEmptyCell(int, int) override { return false; }
  wxString GetColLabelValue(int col) override {
    return col >= 0 && static_cast<size_t>(col) < m_grid.m_columns.size() ? wxString(m_grid.m_columns[col].caption)
                                                                          : wxString();
  }
  // A fresh attribute is made for each call, and the grid releases it after use. Colours go
  // through the one-row cache because the grid asks for every cell of a row in turn. Alignment
  // follows the column's rightAligned flag.
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
    auto* attr = new wxGridCellAttr;
    try {
      const std::vector<CCellColours>& colours = m_grid.RowColours(row);
      if (col >= 0 && static_cast<size_t>(col) < colours.size()) {
        attr->SetTextColour(FromColorRef(colours[col].text));
        attr->SetBackgroundColour(FromColorRef(colours[col].background));
      }
      const bool right = col >= 0 && static_cast<size_t>(col) < m_grid.m_columns.size() &&
                         m_grid.m_columns[col].rightAligned;
      attr->SetAlignment(right ? wxALIGN_RIGHT : wxALIGN_LEFT, wxALIGN_CENTRE);
    } catch (...) {
      // Default colours for a row that cannot be read.
    }
    return attr;
  }

 private:
  CDataListGrid& m_grid;
};

// Draws the caption aligned as its column and, at the right edge, the sort
// direction's triangle and a funnel when the column is filtered.
class CDataListGrid::CHeaderRenderer : public CAlignedHeaderRenderer {
 public:
  CHeaderRenderer(int image, int horizAlign) : CAlignedHeaderRenderer(horizAlign), m_image(image) {}
  // Any mark takes 22 pixels off the caption's room, never going below zero; a header with no mark
  // keeps its full width.
  int CaptionWidth(const wxRect& area) const override {
    return m_image != 0 ? std::max(0, area.width - kMarkRoom) : area.width;
  }
  void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                 int vertAlign, int textOrientation) const override {
    CAlignedHeaderRenderer::DrawLabel(grid, dc, value, rect, horizAlign, vertAlign, textOrientation);
    if (m_image == 0) return;
    // Image 4, for example, gives sort 1 (an up triangle) and filtered.
    const int sort = m_image % 3;
    const bool filtered = m_image >= 3;
    // Marks are laid right to left, starting 2 pixels inside the right edge and centred
    // vertically. The funnel moves one mark and gap to the left when a triangle is drawn.
    int x = rect.GetRight() - kMarkSize - 2;
    const int y = rect.y + (rect.height - kMarkSize) / 2;
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    if (sort != 0) {
      const wxPoint up[] = {{0, kMarkSize - 2}, {kMarkSize, kMarkSize - 2}, {kMarkSize / 2, 1}};
      const wxPoint down[] = {{0, 1}, {kMarkSize, 1}, {kMarkSize / 2, kMarkSize - 2}};
      dc.DrawPolygon(3, sort == 1 ? up : down, x, y);
      x -= kMarkSize + 2;
    }
    if (filtered) {
      dc.SetBrush(wxBrush(wxColour(0, 90, 200)));
      const wxPoint funnel[] = {{0, 0}, {kMarkSize, 0}, {kMarkSize / 2 + 1, kMarkSize / 2},
                                {kMarkSize / 2 + 1, kMarkSize}, {kMarkSize / 2 - 1, kMarkSize},
                                {kMarkSize / 2 - 1, kMarkSize / 2}};
      dc.DrawPolygon(6, funnel, x, y);
    }
  }

 private:
  int m_image;
};

class CDataListGrid::CAttrProvider : public wxGridCellAttrProvider {
 public:
  // Twelve renderers are built once, and the vectors never change afterwards, so the references
  // handed to the grid stay valid.
  explicit CAttrProvider(CDataListGrid& grid) : m_grid(grid) {
    for (int i = 0; i < kHeaderImages; ++i) {
      m_left.emplace_back(i, wxALIGN_LEFT);
      m_right.emplace_back(i, wxALIGN_RIGHT);
    }
  }
  // A header follows its column's cells: right-aligned numbers get a
  // right-aligned caption.
  const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int col) override {
    const auto& columns = m_grid.m_columns;
    const bool known = col >= 0 && static_cast<size_t>(col) < columns.size();
    const int image = known ? columns[col].image : 0;
    const auto& renderers = known && columns[col].rightAligned ? m_right : m_left;
    // An image outside 0 to 5 draws as a plain header.
    return renderers[image >= 0 && image < kHeaderImages ? image : 0];
  }

 private:
  CDataListGrid& m_grid;
  std::vector<CHeaderRenderer> m_left;
  std::vector<CHeaderRenderer> m_right;
};

CDataListGrid::CDataListGrid(wxWindow* parent, CDataListCtrl& list)
    : CBufferedListCtrl(parent), m_list(list), m_table(new CTable(*this)), m_hold(this) {
  // The table owns the attribute provider, and the grid owns the table (SetTable's second
  // argument). Selection is by whole rows.
  m_table->SetAttrProvider(new CAttrProvider(*this));
  SetTable(m_table, true, wxGridSelectRows);
  SetDefaultCellBackgroundColour(FromColorRef(list.GetSettings().background));
  SetGridLineColour(wxColour(0xD8, 0xD8, 0xD8));
  m_popup = [this](wxMenu& menu, const wxPoint& point) { PopupMenu(&menu, point); };
  // A row chosen in the grid becomes the list's selection, held by table and key.
  SetRowChosenHandler([this](int row) { m_list.OnRowSelected(row); });

  Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CDataListGrid::OnLabelClick, this);
  Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CDataListGrid::OnCellRightClick, this);
  Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CDataListGrid::OnLabelRightClick, this);
  Bind(wxEVT_GRID_COL_SIZE, &CDataListGrid::OnColumnSize, this);
  Bind(wxEVT_MENU, &CDataListGrid::OnMenu, this);
  Bind(wxEVT_KEY_DOWN, &CDataListGrid::OnKeyDown, this);
  Bind(wxEVT_CONTEXT_MENU, &CDataListGrid::OnContextMenuKey, this);
  Bind(wxEVT_TIMER, &CDataListGrid::OnHold, this);
  // Hold tracking listens on the grid window, where the cells are. Each handler skips its event so
  // the grid's own clicks still work.
  GetGridWindow()->Bind(wxEVT_LEFT_DOWN, &CDataListGrid::OnMouseDown, this);
  GetGridWindow()->Bind(wxEVT_LEFT_UP, &CDataListGrid::OnMouseUp, this);
  GetGridWindow()->Bind(wxEVT_MOTION, &CDataListGrid::OnMouseMove, this);
  // Colours are worked out again at every paint.
  GetGridWindow()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    m_cachedRow = -1;
    event.Skip();
  });
}

CDataListGrid::~CDataListGrid() {
  // The hold timer stops first, so no hold fires after this point.
  m_hold.Stop();
  // The list outlives its window only as a list without one.
  if (m_list.GetSink() == this) m_list.SetSink(nullptr);
  m_list.SetDialogs(nullptr);
}

// One row's colours are kept, and the reference stays valid only until another row is asked for.
// The defaults use the window text colour and the settings' background.
const std::vector<CCellColours>& CDataListGrid::RowColours(int row) {
  if (row != m_cachedRow) {
    const COLORREF background = m_list.GetSettings().background;
    m_list.GetRowColours(row, static_cast<int32_t>(m_columns.size()), m_cachedColours,
                         CCellColours{kColourWindowText, background});
    m_cachedRow = row;
  }
  return m_cachedColours;
}

void CDataListGrid::SetItemCount(uint32_t count, uint32_t flags) {
  // m_count is updated before each message, so the table already reports the new count when the
  // grid handles it. Rows only come or go at the end: for example, going from 10 rows to 7 deletes
  // 3 rows starting at 7.
  CListChange change(*this);
  m_cachedRow = -1;
  if (count > m_count) {
    const uint32_t added = count - m_count;
    m_count = count;
    wxGridTableMessage message(m_table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(added));
    ProcessTableMessage(message);
  } else if (count < m_count) {
    const uint32_t removed = m_count - count;
    m_count = count;
    wxGridTableMessage message(m_table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(count),
                               static_cast<int>(removed));
    ProcessTableMessage(message);
  }
  // Of the flags, only kNoInvalidateAll is looked at here.
  if ((flags & kNoInvalidateAll) == 0) InvalidateAll();
}

int32_t CDataListGrid::GetTopIndex() const {
  // Returns -1 for an empty grid; a position past the last row reads as row 0.
  if (m_count == 0) return -1;
  int x = 0;
  int y = 0;
  CalcUnscrolledPosition(0, 0, &x, &y);
  const int row = YToRow(y);
  return row == wxNOT_FOUND ? 0 : row;
}

void CDataListGrid::InvalidateRow(int32_t row) {
  if (row < 0 || static_cast<uint32_t>(row) >= m_count) return;
  if (row == m_cachedRow) m_cachedRow = -1;
  // The cached colours are dropped even while redraw is off, so the next paint reads them anew.
  if (m_redrawOff > 0) return;
  wxRect rect = CellToRect(row, 0);
  int x = 0;
  int y = 0;
  CalcScrolledPosition(0, rect.y, &x, &y);
  // The whole row, across the window's width, is repainted in scrolled coordinates without
  // erasing.
  GetGridWindow()->RefreshRect(wxRect(0, y, GetGridWindow()->GetClientSize().GetWidth(), rect.height), false);
}

void CDataListGrid::InvalidateAll() {
  m_cachedRow = -1;
  if (m_redrawOff > 0) return;
  GetGridWindow()->Refresh(false);
  GetGridColLabelWindow()->Refresh(false);
}

// Suspensions nest: only the first false starts a batch and only the matching last true ends it; a
// true with nothing suspended does nothing. Example: false, false, true leaves the grid batched
// with a count of 1.
void CDataListGrid::SetRedraw(bool redraw) {
  if (!redraw && m_redrawOff++ == 0) BeginBatch();
  if (redraw && m_redrawOff > 0 && --m_redrawOff == 0) {
    EndBatch();
    // The grid takes its new columns' widths only now.
    if (m_firstPending >= 0) ShowColumnFirst(std::exchange(m_firstPending, -1));
  }
}

void CDataListGrid::EnsureVisible(int32_t row) { ShowRow(row); }

// A row of -1 clears the selection.
void CDataListGrid::SelectRow(int32_t row) {
  CListChange change(*this);
  if (row < 0)
    ClearSelection();
  else
    SelectListRow(row);
}

// Scanning rightwards from the first shown old column, the first one whose source also appears in
// the new list gives that column's new index. For example, an old first column with source 7, now
// at position 2, gives 2. With no column shown the result is 0; with none surviving it is the new
// column count.
int CDataListGrid::ColumnShownInPlace(const std::vector<CListColumn>& columns) const {
  const int first = GetFirstShownColumn();
  if (first < 0) return 0;
  for (size_t old = static_cast<size_t>(first); old < m_columns.size(); ++old)
    for (size_t col = 0; col < columns.size(); ++col)
      if (m_columns[old].source >= 0 && columns[col].source == m_columns[old].source) return static_cast<int>(col);
  return static_cast<int>(columns.size());
}

void CDataListGrid::SetColumns(const std::vector<CListColumn>& columns) {
  CListChange change(*this);
  // Scrolled sideways, the column shown first stays first, whole, whatever
  // columns come or go before it.
  const int first = ColumnShownInPlace(columns);
  const int before = static_cast<int>(m_columns.size());
  m_columns = columns;
  const int after = static_cast<int>(m_columns.size());
  // Columns come and go only at the end; afterwards their captions and widths all come from
  // m_columns.
  if (after > before) {
    wxGridTableMessage message(m_table, wxGRIDTABLE_NOTIFY_COLS_APPENDED, after - before);
    ProcessTableMessage(message);
  } else if (after < before) {
    // wx keeps a selected row's block as wide as it was, and refreshing it
    // later asks for a column that is gone: the row is selected anew instead.
    const wxArrayInt selected = GetSelectedRows();
    ClearSelection();
    wxGridTableMessage message(m_table, wxGRIDTABLE_NOTIFY_COLS_DELETED, after, before - after);
    ProcessTableMessage(message);
    if (!selected.empty()) SelectListRow(selected[0]);
  }
  // Negative widths show as zero-width columns.
  for (int i = 0; i < after; ++i) SetColSize(i, std::max(0, m_columns[i].width));
  // While redraw is off, the scroll waits for SetRedraw(true).
  if (m_redrawOff > 0)
    m_firstPending = first;
  else
    ShowColumnFirst(first);
  m_cachedRow = -1;
  InvalidateAll();
}

void CDataListGrid::SetHeaderImage(int32_t column, int32_t image) {
  if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return;
  m_columns[column].image = image;
  // Only the header row repaints, and not while redraw is off.
  if (m_redrawOff == 0) GetGridColLabelWindow()->Refresh(false);
}

int32_t CDataListGrid::GetAverageCharWidth() const {
  // wxClientDC needs a non-const window, hence the const_cast. Cell text is measured in the cell
  // font.
  wxClientDC dc(const_cast<CDataListGrid*>(this));
  dc.SetFont(GetDefaultCellFont());
  return Platform::AverageCharWidth(dc);
}

int32_t CDataListGrid::GetTextWidth(const std::wstring& text) const {
  wxClientDC dc(const_cast<CDataListGrid*>(this));
  // Captions are measured in the label font they are drawn in.
  dc.SetFont(GetLabelFont());
  return dc.GetTextExtent(wxString(text)).GetWidth();
}

// These are the same 22 pixels the header renderer takes for its marks.
int32_t CDataListGrid::GetHeaderMarkWidth() const { return kMarkRoom; }

bool CDataListGrid::ChooseFilter(const std::vector<CFilterChoice>& choices, std::set<std::string>& selected) {
  // The dialog works on a model; selected is changed only when the dialog ends with OK.
  CFilterModel model(choices, selected);
  CFilterDlg dialog(this, model);
  if (dialog.DoModal() != IDOK) return false;
  selected = model.GetSelected();
  return true;
}

bool CDataListGrid::ChooseColumns(const std::vector<KvDb2::CColumn>& columns, int32_t focusColumn,
                                  std::vector<uint32_t>& visible) {
  // visible is replaced only when the dialog ends with OK.
  CColumnsModel model(columns, focusColumn, visible);
  CColumnsDlg dialog(this, model);
  if (dialog.DoModal() != IDOK) return false;
  visible = model.GetColumns();
  return true;
}

std::unique_ptr<wxMenu> CDataListGrid::BuildContextMenu(int32_t row, int32_t column) {
  CListContextMenu items;
  // There is no menu when the list declines, for example after a tap outside every column.
  if (!m_list.OnContextMenu(row, column, items)) return nullptr;
  auto menu = std::make_unique<wxMenu>();
  // The Filter item is checked when the column is filtered, and the separator appears only before
  // actions. Every id goes out through ToWxId and comes back through FromWxId in OnMenu.
  menu->AppendCheckItem(Platform::ToWxId(CDataListCtrl::kFilterCommand), CDataListCtrl::kFilterText)
      ->Check(items.filterChecked);
  menu->Append(Platform::ToWxId(CDataListCtrl::kColumnsCommand), CDataListCtrl::kColumnsText);
  if (!items.actions.empty()) menu->AppendSeparator();
  for (const auto& [id, caption] : items.actions) menu->Append(Platform::ToWxId(id), caption);
  return menu;
}

void CDataListGrid::ShowContextMenu(int32_t row, int32_t column, const wxPoint& point) {
  RunGuarded(this, [&] {
    std::unique_ptr<wxMenu> menu = BuildContextMenu(row, column);
    if (menu) m_popup(*menu, wxPoint(std::max(point.x, 1), point.y));
  });
}

void CDataListGrid::ShowContextMenuForSelection() {
  int32_t row = -1;
  int column = 0;
  wxPoint at(0, 0);
  // A row past the grid counts as none. A cursor column outside the grid falls back to the first
  // fully visible column, or to 0.
  RunGuarded(this, [&] {
    row = m_list.GetSelectedRow();
    if (row >= GetNumberRows()) row = -1;
    column = GetGridCursorCol();
    if (column < 0 || column >= GetNumberCols()) column = std::max(0, GetFirstFullyVisibleColumn());
    // Returning leaves only the lambda: with no row, the menu is still offered for the column, at
    // the grid window's top-left corner.
    if (row < 0 || column >= GetNumberCols()) return;
    // Under the row's cell, brought into view first, as a finger would hold it.
    MakeCellVisible(row, column);
    const wxRect cell = CellToRect(row, column);
    // The menu point is the cell's bottom-left corner in grid window coordinates, converted to
    // this window's coordinates at the end.
    CalcScrolledPosition(cell.x, cell.GetBottom(), &at.x, &at.y);
  });
  ShowContextMenu(row, column, ScreenToClient(GetGridWindow()->ClientToScreen(at)));
}

void CDataListGrid::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Only the bare menu key or exactly Shift+F10 opens the menu; every other key goes on to the
  // grid.
  const bool menuKey = (key == WXK_MENU || key == WXK_WINDOWS_MENU) && !event.HasAnyModifiers();
  const bool shiftF10 = key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT;
  if (!menuKey && !shiftF10) {
    event.Skip();
    return;
  }
  ShowContextMenuForSelection();
}

void CDataListGrid::OnContextMenuKey(wxContextMenuEvent& event) {
  // Only the keyboard's request comes without a point; a tap's is the cell's own.
  if (event.GetPosition() != wxDefaultPosition) {
    event.Skip();
    return;
  }
  ShowContextMenuForSelection();
}

void CDataListGrid::OnLabelClick(wxGridEvent& event) {
  if (event.GetCol() < 0) return;
  RunGuarded(this, [&] { m_list.OnColumnClick(event.GetCol()); });
}

void CDataListGrid::OnCellRightClick(wxGridEvent& event) {
  // The point is where the mouse is now, in this window's coordinates.
  ShowContextMenu(event.GetRow(), event.GetCol(), ScreenToClient(wxGetMousePosition()));
}

void CDataListGrid::OnLabelRightClick(wxGridEvent& event) {
  if (event.GetCol() < 0) return;
  // A right click on a column header gives a menu with no row.
  ShowContextMenu(-1, event.GetCol(), ScreenToClient(wxGetMousePosition()));
}

void CDataListGrid::OnColumnSize(wxGridSizeEvent& event) {
  const int column = event.GetRowOrCol();
  RunGuarded(this, [&] {
    if (column >= 0 && static_cast<size_t>(column) < m_columns.size()) {
      // The width is read back from the grid and stored both here and, under its base column, in
      // the list's settings; the event still goes on to the grid.
      m_columns[column].width = GetColSize(column);
      m_list.OnColumnWidthChanged(column, m_columns[column].width);
    }
  });
  event.Skip();
}

void CDataListGrid::OnMenu(wxCommandEvent& event) {
  // Ids are turned back into the list's command ids before the list sees them.
  const int id = Platform::FromWxId(event.GetId());
  RunGuarded(this, [&] { m_list.OnCommand(id); });
}

void CDataListGrid::OnMouseDown(wxMouseEvent& event) {
  // Each press remembers its point and starts the one-shot hold timer.
  m_holdPoint = event.GetPosition();
  m_hold.StartOnce(kHoldMs);
  event.Skip();
}

void CDataListGrid::OnMouseUp(wxMouseEvent& event) {
  m_hold.Stop();
  event.Skip();
}

void CDataListGrid::OnMouseMove(wxMouseEvent& event) {
  // Moving more than kHoldSlop pixels along either axis cancels the hold.
  if (m_hold.IsRunning() && (std::abs(event.GetPosition().x - m_holdPoint.x) > kHoldSlop ||
                             std::abs(event.GetPosition().y - m_holdPoint.y) > kHoldSlop))
    m_hold.Stop();
  event.Skip();
}

void CDataListGrid::OnHold(wxTimerEvent&) {
  int x = 0;
  int y = 0;
  // The press point is in grid window coordinates; unscrolled, it finds the cell. Row or column
  // may be wxNOT_FOUND, which the list takes as none. The menu opens at the press point in this
  // window's coordinates.
  CalcUnscrolledPosition(m_holdPoint.x, m_holdPoint.y, &x, &y);
  const int row = YToRow(y);
  const int column = XToCol(x);
  const wxPoint point = ScreenToClient(GetGridWindow()->ClientToScreen(m_holdPoint));
  ShowContextMenu(row, column, point);
}

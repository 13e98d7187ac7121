#pragma once
// The data-bound list's window: a grid over a virtual table that asks the
// list for each visible cell's text and colours, draws the sort and filter
// marks in the column headers, and forwards header taps, column widths and
// the tap-and-hold context menu to the list. The Menu key and Shift+F10 open
// that menu for the selected row.

#include <functional>
#include <memory>
#include <vector>

#include <wx/menu.h>
#include <wx/timer.h>

#include "app/tables/BufferedListCtrl.h"
#include "app/tables/DataListCtrl.h"

class CDataListGrid : public CBufferedListCtrl, public IListSink, public IListDialogs {
 public:
  // A held press opens the context menu after this long.
  static constexpr int kHoldMs = 500;
  static constexpr int kHoldSlop = 4;

  CDataListGrid(wxWindow* parent, CDataListCtrl& list);
  ~CDataListGrid() override;

  // IListSink.
  uint32_t GetItemCount() const override { return m_count; }
  void SetItemCount(uint32_t count, uint32_t flags) override;
  int32_t GetTopIndex() const override;
  int32_t GetCountPerPage() const override { return CBufferedListCtrl::GetCountPerPage(); }
  void InvalidateRow(int32_t row) override;
  void InvalidateAll() override;
  void SetRedraw(bool redraw) override;
  void EnsureVisible(int32_t row) override;
  void SelectRow(int32_t row) override;
  int32_t GetSelectedRow() const override { return GetCurrentRow(); }
  void SetColumns(const std::vector<CListColumn>& columns) override;
  void SetHeaderImage(int32_t column, int32_t image) override;
  int32_t GetAverageCharWidth() const override;
  int32_t GetTextWidth(const std::wstring& text) const override;
  int32_t GetHeaderMarkWidth() const override;

  // IListDialogs: the filter and columns dialogs.
  bool ChooseFilter(const std::vector<CFilterChoice>& choices, std::set<std::string>& selected) override;
  bool ChooseColumns(const std::vector<KvDb2::CColumn>& columns, int32_t focusColumn,
                     std::vector<uint32_t>& visible) override;

  const std::vector<CListColumn>& GetListColumns() const { return m_columns; }
  CDataListCtrl& GetList() const { return m_list; }
  // The context menu for a row and display column; null when none is shown.
  std::unique_ptr<wxMenu> BuildContextMenu(int32_t row, int32_t column);
  // Shows the menu at a point of the grid window (PopupMenu unless replaced).
  void ShowContextMenu(int32_t row, int32_t column, const wxPoint& point);
  void SetPopup(std::function<void(wxMenu&, const wxPoint&)> popup) { m_popup = std::move(popup); }
  // The menu of the keyboard: as a tap-and-hold on the selected row (on no
  // row when none is), in the grid's current column or else the first one
  // shown, opened at that cell.
  void ShowContextMenuForSelection();
  // The colours of a row, worked out once per row and paint.
  const std::vector<CCellColours>& RowColours(int row);

 private:
  class CTable;
  class CHeaderRenderer;
  class CAttrProvider;

  // The column of `columns` to show first in place of the one shown first
  // now: the same table column, else the next one of those after it still
  // shown; past the last when none is.
  int ColumnShownInPlace(const std::vector<CListColumn>& columns) const;

  void OnLabelClick(wxGridEvent& event);
  void OnCellRightClick(wxGridEvent& event);
  void OnLabelRightClick(wxGridEvent& event);
  void OnColumnSize(wxGridSizeEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnContextMenuKey(wxContextMenuEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnHold(wxTimerEvent& event);

  CDataListCtrl& m_list;
  CTable* m_table;
  uint32_t m_count = 0;
  std::vector<CListColumn> m_columns;
  int m_redrawOff = 0;
  // The column to show first once redrawing is on again; -1 for none.
  int m_firstPending = -1;
  int m_cachedRow = -1;
  std::vector<CCellColours> m_cachedColours;
  std::function<void(wxMenu&, const wxPoint&)> m_popup;
  wxTimer m_hold;
  wxPoint m_holdPoint;
};

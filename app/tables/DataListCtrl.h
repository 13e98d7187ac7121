#pragma once
// The list behind every market-data table view: it owns no rows, asks its
// representation for the count and each visible cell, and follows the
// representation's changes by resetting its count or repainting single
// rows. It sorts by a header tap, offers the filter, the columns and the
// view's actions on a tap-and-hold, remembers column widths per base column
// and lets a colour rule colour rows and cells. Its window is reached
// through IListSink, so this logic runs without one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/tables/ListDialogs.h"
#include "app/tables/ListSink.h"
#include "app/tables/ListViewSettings.h"
#include "app/tables/RowHighlighter.h"
#include "app/tables/TableAction.h"
#include "tabledb/BaseTableRepresentation.h"
#include "tabledb/RepresentationListener.h"

// The colours of one cell.
struct CCellColours {
  COLORREF text = kColourWindowText;
  COLORREF background = kColourWindow;
};

// A row as the user chose it: its source table and key. Rows move under the
// user's finger as the data change, so a choice is found again by these. The
// table is named by its serial: tables rebuilt meanwhile (a catalog download
// runs inside a menu's loop) may put another one at the same address.
struct CRowRecord {
  uint64_t tableSerial = 0;  // 0: no row
  int64_t key = 0;
  bool IsSet() const { return tableSerial != 0; }
};

// The context menu as the window shows it.
struct CListContextMenu {
  bool filterChecked = false;
  // Command ids (kFirstActionCommand + i) and captions of the enabled actions.
  std::vector<std::pair<int32_t, std::wstring>> actions;
};

class CDataListCtrl : public KvDb2::CRepresentationListener {
 public:
  static constexpr int32_t kFilterCommand = 32789;
  static constexpr int32_t kColumnsCommand = 32792;
  static constexpr int32_t kFirstActionCommand = 40000;
  static constexpr int32_t kLastActionCommand = 40100;
  static constexpr const wchar_t* kFilterText = L"Фильтр";
  static constexpr const wchar_t* kColumnsText = L"Столбцы";
  // A column without a remembered or catalog width is as wide as this many
  // characters of its caption, with room for the header's marks.
  static constexpr size_t kCaptionWidthChars = 12;
  static constexpr int32_t kCaptionPadding = 6;

  CDataListCtrl() = default;
  CDataListCtrl(const CDataListCtrl&) = delete;
  CDataListCtrl& operator=(const CDataListCtrl&) = delete;
  // Actions, then the rule, then the representation, which leaves its tables.
  ~CDataListCtrl() override;

  // The window; null while there is none (changes are then ignored).
  void SetSink(IListSink* sink) { m_sink = sink; }
  IListSink* GetSink() const { return m_sink; }
  void SetDialogs(IListDialogs* dialogs) { m_dialogs = dialogs; }

  // Copies the settings, takes the rule and binds the representation:
  // listener, columns, sort, filter, then connects it (which builds the
  // columns). True when a representation is bound.
  bool SetSource(const CListViewSettings& settings, std::unique_ptr<KvDb2::CBaseTableRepresentation> representation,
                 std::unique_ptr<CRowHighlighter> rule);
  void AddAction(const std::wstring& caption, std::unique_ptr<CTableAction> action);
  void ClearActions();

  const CListViewSettings& GetSettings() const { return m_settings; }
  CListViewSettings& GetSettings() { return m_settings; }
  KvDb2::CBaseTableRepresentation* GetRepresentation() const { return m_representation.get(); }
  CRowHighlighter* GetRule() const { return m_rule.get(); }
  bool IsReady() const { return m_representation && m_representation->IsConnected(); }
  uint32_t GetRowCount() const;
  const std::vector<std::wstring>& GetActionCaptions() const { return m_captions; }
  // Where the row of the last tap-and-hold stands now; -1 when the tap hit no
  // row or that row is gone.
  int32_t GetContextRow() const { return PositionOf(m_contextRecord); }
  int32_t GetContextColumn() const { return m_contextColumn; }
  // Where the selected row stands now; -1 for none.
  int32_t GetSelectedRow() const { return PositionOf(m_selected); }

  // A cell's text; empty when it cannot be read.
  std::wstring GetCellText(int32_t row, int32_t column) const;
  // The colours of every cell of a row, the rule asked once per stage.
  void GetRowColours(int32_t row, int32_t columnCount, std::vector<CCellColours>& colours,
                     const CCellColours& defaults = {}) const;
  int32_t GetHeaderImage(int32_t column) const;

  // Header tap: sorts by the column, ascending unless it is sorted ascending.
  void OnColumnClick(int32_t column);
  // Tap-and-hold on a row (-1: none) and a display column (-1: outside every
  // column). False when no menu is shown.
  bool OnContextMenu(int32_t row, int32_t column, CListContextMenu& menu);
  // The filter, the columns or an action of the context menu. An action runs
  // on the row that was tapped, wherever it stands now, and not at all when
  // that row is gone.
  void OnCommand(int32_t id);
  // The user selected a row in the window (-1: none). The selection stays on
  // that row as it moves; when the row goes, nothing stays selected.
  void OnRowSelected(int32_t row);
  void OnColumnWidthChanged(int32_t column, int32_t width);
  // Deletes and rebuilds every column from the representation.
  void RebuildColumns();

  // The representation's changes.
  void OnRowInserted(int32_t position, const KvDb2::CRow* row, KvDb2::CTable* table) override;
  void OnRowUpdated(int32_t position, const KvDb2::CRow* row, KvDb2::CTable* table) override;
  void OnRowDeleted(int32_t position, const KvDb2::CRow* row, KvDb2::CTable* table) override;
  void OnRefreshed(KvDb2::CTable* table) override;
  void OnCleared(KvDb2::CTable* table) override;
  void OnConnected() override;
  void OnDisconnected() override;

 private:
  bool IsOnPage(int32_t row) const;
  CRowRecord RecordAt(int32_t row) const;
  int32_t PositionOf(const CRowRecord& record) const;
  // Puts the window's selection on the selected row's position now.
  void FollowSelection();
  // A sort column no longer shown gives way to the key order.
  void KeepSortShown();
  void SetAllHeaderImages();
  void ChooseFilter();
  void ChooseColumns();

  CListViewSettings m_settings;
  std::unique_ptr<KvDb2::CBaseTableRepresentation> m_representation;
  std::unique_ptr<CRowHighlighter> m_rule;
  IListSink* m_sink = nullptr;
  IListDialogs* m_dialogs = nullptr;
  int32_t m_contextColumn = -1;
  CRowRecord m_contextRecord;
  CRowRecord m_selected;
  std::vector<std::wstring> m_captions;
  std::vector<std::unique_ptr<CTableAction>> m_actions;
};

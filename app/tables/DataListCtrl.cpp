/*
 * Binds a table representation to a list window reached through IListSink. SetSource installs the
 * representation and connects it; from then on the representation's listener calls (insert,
 * update, delete, refresh, clear, connect, disconnect) adjust the window's row count, columns and
 * repaint. The window pulls cell texts, colours and header images on demand, all by display
 * position. The selection and the context menu's row are held as table serial and key rather than
 * as a position, and most changes end in FollowSelection so the window's selection tracks that
 * row. Column widths, the visible column list, the sort and the filter are written back into
 * m_settings as the user changes them.
 */
#include "app/tables/DataListCtrl.h"

#include <algorithm>
#include <map>

#include "platform/CodePage1251.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace {

// Catalog types shown right-aligned: 32-bit unsigned, 32-bit signed, double.
bool IsNumericType(uint32_t type) { return type == VT_UI4 || type == VT_I4 || type == VT_R8; }

}  // namespace

CDataListCtrl::~CDataListCtrl() {
  m_actions.clear();
  m_rule.reset();
  // The representation must not call back into a list that is going away.
  if (m_representation) m_representation->SetListener(nullptr);
  m_representation.reset();
}

bool CDataListCtrl::SetSource(const CListViewSettings& settings,
                              std::unique_ptr<KvDb2::CBaseTableRepresentation> representation,
                              std::unique_ptr<CRowHighlighter> rule) {
  m_settings = settings;
  m_rule = std::move(rule);
  // The old representation, if any, is detached before it is replaced, so it no longer calls into
  // this list.
  if (m_representation) m_representation->SetListener(nullptr);
  m_representation = std::move(representation);
  // With no representation the settings and the rule are still taken; only the binding stops.
  if (!m_representation) return false;
  m_representation->SetListener(this);
  std::vector<uint32_t> columns;
  // The settings hold display columns as signed base indices; they are handed over unsigned, in
  // display order.
  for (int32_t column : m_settings.visibleColumns) columns.push_back(static_cast<uint32_t>(column));
  m_representation->SetColumns(columns);
  // Only an ascending value of exactly 1 means ascending; any other value sorts descending.
  m_representation->SetSort(m_settings.sortColumn, m_settings.ascending == 1);
  m_representation->SetFilter(m_settings.filter);
  m_representation->Connect();
  return true;
}

// Captions and actions are kept in parallel vectors: index i of each is the action whose command
// id is kFirstActionCommand + i.
void CDataListCtrl::AddAction(const std::wstring& caption, std::unique_ptr<CTableAction> action) {
  m_captions.push_back(caption);
  m_actions.push_back(std::move(action));
}

void CDataListCtrl::ClearActions() {
  m_captions.clear();
  m_actions.clear();
}

uint32_t CDataListCtrl::GetRowCount() const { return m_representation ? m_representation->GetRowCount() : 0; }

// row and column are display positions. The projected row gives the stored field. When the display
// column maps to a base column, the value is passed through that base column's lookup before its
// code page 1251 text is widened.
std::wstring CDataListCtrl::GetCellText(int32_t row, int32_t column) const {
  if (!IsReady() || row < 0 || column < 0) return std::wstring();
  try {
    const KvDb2::CRow& projected = m_representation->GetRow(static_cast<uint32_t>(row));
    if (static_cast<size_t>(column) >= projected.GetFieldCount()) return std::wstring();
    CValue value = projected.GetField(static_cast<size_t>(column));
    const int32_t base = m_representation->GetBaseColumnIndex(static_cast<uint32_t>(column));
    if (base >= 0) m_representation->GetLookupText(static_cast<uint32_t>(base), value);
    return Platform::Cp1251ToWide(value.ToText());
  } catch (...) {
    // A row that vanished between the count and the paint shows empty.
    return std::wstring();
  }
}

// colours always ends with one entry per column (none for a negative count), filled with defaults
// before any rule runs. The rule is asked first with the record as built. Only when that answer
// asks for sub-item notifications is it asked for the row. kDrawNewColours in the row's answer
// spreads the row's colours over every cell, and kDrawNotifySubItems in it asks the rule cell by
// cell.
void CDataListCtrl::GetRowColours(int32_t row, int32_t columnCount, std::vector<CCellColours>& colours,
                                  const CCellColours& defaults) const {
  colours.assign(static_cast<size_t>(std::max(columnCount, 0)), defaults);
  if (!IsReady() || !m_rule || row < 0) return;
  try {
    CCustomDraw draw;
    draw.text = defaults.text;
    draw.background = defaults.background;
    if ((m_rule->OnCustomDraw(*m_representation, draw) & kDrawNotifySubItems) == 0) return;
    draw.stage = kDrawItemPrePaint;
    draw.item = row;
    const uint32_t itemAnswer = m_rule->OnCustomDraw(*m_representation, draw);
    const CCellColours rowColours{draw.text, draw.background};
    if (itemAnswer & kDrawNewColours) colours.assign(colours.size(), rowColours);
    if ((itemAnswer & kDrawNotifySubItems) == 0) return;
    // Each cell starts from its row's colours, as the list hands the record
    // from one stage to the next.
    for (int32_t column = 0; column < columnCount; ++column) {
      CCustomDraw cell = draw;
      cell.stage = kDrawSubItemPrePaint;
      cell.subItem = column;
      cell.text = colours[static_cast<size_t>(column)].text;
      cell.background = colours[static_cast<size_t>(column)].background;
      m_rule->OnCustomDraw(*m_representation, cell);
      // Whatever the rule leaves in the cell record is kept, whether or not it reported new
      // colours.
      colours[static_cast<size_t>(column)] = {cell.text, cell.background};
    }
  } catch (...) {
    // A failed rule draws with the default colours.
    colours.assign(colours.size(), defaults);
  }
}

// Header image index: 0 is plain, 1 ascending and 2 descending, plus 3 when the column is
// filtered, giving 0 to 5. A filtered column sorted descending gives 3 + 2 = 5.
int32_t CDataListCtrl::GetHeaderImage(int32_t column) const {
  if (!m_representation || column < 0) return 0;
  const uint32_t displayed = static_cast<uint32_t>(column);
  int32_t image = m_representation->IsColumnFiltered(displayed) ? 3 : 0;
  const int32_t direction = m_representation->GetSortDirection(displayed);
  if (direction > 0) image += 1;
  if (direction < 0) image += 2;
  return image;
}

// The row is checked against the current count before the representation is asked. The key is
// written straight into the record, and the table's serial is what marks the record as set.
CRowRecord CDataListCtrl::RecordAt(int32_t row) const {
  if (!IsReady() || row < 0 || static_cast<uint32_t>(row) >= GetRowCount()) return {};
  try {
    CRowRecord record;
    const KvDb2::CTable* table = m_representation->GetTableAndRow(static_cast<uint32_t>(row), nullptr, &record.key);
    if (table == nullptr) return {};
    record.tableSerial = table->GetSerial();
    return record;
  } catch (...) {
    // A row whose table is gone cannot be chosen.
    return {};
  }
}

// An unset record or an unconnected representation gives -1 without a lookup; otherwise the
// representation finds the row by table serial and key.
int32_t CDataListCtrl::PositionOf(const CRowRecord& record) const {
  if (!record.IsSet() || !IsReady()) return -1;
  return m_representation->FindPosition(record.tableSerial, record.key);
}

void CDataListCtrl::OnRowSelected(int32_t row) { m_selected = RecordAt(row); }

void CDataListCtrl::FollowSelection() {
  const int32_t position = PositionOf(m_selected);
  // A row that went takes the selection with it: nothing else is chosen in
  // its stead, so nothing is acted on by mistake.
  if (position < 0) m_selected = {};
  // The window is told only when its selection differs; a position of -1 asks it to select
  // nothing.
  if (m_sink && m_sink->GetSelectedRow() != position) m_sink->SelectRow(position);
}

// The page runs from the top index through top + count per page inclusive, so one row beyond the
// page's count still counts as on the page.
bool CDataListCtrl::IsOnPage(int32_t row) const {
  const int32_t top = m_sink->GetTopIndex();
  return row >= top && row <= top + m_sink->GetCountPerPage();
}

void CDataListCtrl::OnRowInserted(int32_t position, const KvDb2::CRow*, KvDb2::CTable*) {
  if (!m_sink) return;
  // A row inserted above the page moves every visible row down, so the page
  // repaints too; one below the page only changes the count.
  const int32_t top = m_sink->GetTopIndex();
  // An empty window reports top -1 and never counts as shifting. Example: with top 20 and 15 rows
  // per page, an insert at 30 repaints everything, while one at 40 only updates the count.
  const bool shifts = top != -1 && position <= top + m_sink->GetCountPerPage();
  m_sink->SetItemCount(GetRowCount(), shifts ? IListSink::kNoScroll
                                             : IListSink::kNoScroll | IListSink::kNoInvalidateAll);
  FollowSelection();
}

void CDataListCtrl::OnRowUpdated(int32_t position, const KvDb2::CRow*, KvDb2::CTable*) {
  // A position of -1 is ignored. kRedrawAll is handled as a change to every row: the count is
  // reset and everything repaints.
  if (!m_sink || position == -1) return;
  if (position == kRedrawAll) {
    m_sink->SetItemCount(GetRowCount(), IListSink::kNoScroll);
    FollowSelection();
    return;
  }
  // A single row off the page is not repainted here.
  if (IsOnPage(position)) m_sink->InvalidateRow(position);
}

void CDataListCtrl::OnRowDeleted(int32_t position, const KvDb2::CRow*, KvDb2::CTable*) {
  if (!m_sink || position == -1) return;
  // The top is read before the count shrinks.
  const int32_t top = m_sink->GetTopIndex();
  // Redraw stays off across the count change, the scroll and the selection, so the window paints
  // once at the end.
  m_sink->SetRedraw(false);
  m_sink->SetItemCount(GetRowCount(), IListSink::kNoScroll);
  // The first visible row stays where it was, within what is left.
  const int32_t count = static_cast<int32_t>(GetRowCount());
  // Example: top 50 with 40 rows left brings row 39 into view; an empty list scrolls nowhere.
  if (top >= 0 && count > 0) m_sink->EnsureVisible(std::min(top, count - 1));
  FollowSelection();
  m_sink->SetRedraw(true);
}

void CDataListCtrl::OnRefreshed(KvDb2::CTable*) {
  if (!m_sink) return;
  // With neither kNoScroll nor kNoInvalidateAll, the whole list repaints and the window is free to
  // scroll.
  m_sink->SetItemCount(GetRowCount(), 0);
  FollowSelection();
}

void CDataListCtrl::OnCleared(KvDb2::CTable*) {
  if (!m_sink) return;
  // The selection is then checked again against the emptied view.
  m_sink->SetItemCount(0, 0);
  FollowSelection();
}

void CDataListCtrl::OnConnected() {
  if (!m_sink) return;
  m_sink->SetRedraw(false);
  // Connecting rebuilds every column, which also sets the row count.
  RebuildColumns();
  FollowSelection();
  m_sink->SetRedraw(true);
}

void CDataListCtrl::OnDisconnected() {
  if (!m_sink) return;
  m_sink->SetRedraw(false);
  // The count goes to zero before the columns, so the rebuild asks for no rows. Once the
  // representation reports not connected, the rebuild hands the window no columns.
  m_sink->SetItemCount(0, 0);
  RebuildColumns();
  FollowSelection();
  m_sink->SetRedraw(true);
}

void CDataListCtrl::RebuildColumns() {
  if (!m_sink) return;
  std::vector<CListColumn> columns;
  // Without a connected representation the window is given an empty column list.
  if (!IsReady()) {
    m_sink->SetColumns(columns);
    return;
  }
  const uint32_t count = m_representation->GetColumnCount();
  const std::vector<KvDb2::CColumn>& base = m_representation->GetBaseColumn();
  // visibleColumns is resized to the display count and rewritten from the representation, so it
  // mirrors what is shown.
  m_settings.visibleColumns.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t index = m_representation->GetBaseColumnIndex(i);
    // A base index the catalog does not have is kept as it is and shown as an empty column.
    if (index < 0 || static_cast<size_t>(index) >= base.size()) {
      m_settings.visibleColumns[i] = index;
      columns.push_back(CListColumn{});
      continue;
    }
    const KvDb2::CColumn& column = base[static_cast<size_t>(index)];
    m_settings.visibleColumns[i] = index;
    const std::wstring caption = Platform::Cp1251ToWide(column.GetCaption());
    // The width is remembered per base column, and the reference writes any default back into the
    // settings. Example: a catalog width of 10 characters at an average of 7 pixels gives (10 + 1)
    // × 7 = 77. With no catalog width, the width is the text width of the first 12 caption
    // characters plus 6 plus the header's mark room.
    int32_t& width = m_settings.columnWidths[index];
    if (width <= 0) {
      if (column.GetWidth() > 0)
        width = static_cast<int32_t>(column.GetWidth() + 1) * m_sink->GetAverageCharWidth();
      else
        width = m_sink->GetTextWidth(caption.substr(0, kCaptionWidthChars)) + kCaptionPadding +
                m_sink->GetHeaderMarkWidth();
    }
    CListColumn shown;
    shown.caption = caption;
    shown.width = width;
    // The first display column is never right-aligned. Dictionary columns show texts, so they stay
    // left-aligned too.
    shown.rightAligned = i != 0 && IsNumericType(column.GetType()) && column.GetDictionary() == 0;
    shown.image = GetHeaderImage(static_cast<int32_t>(i));
    shown.source = index;
    columns.push_back(shown);
  }
  m_sink->SetColumns(columns);
  // The row count is set after the columns, without a full repaint of its own.
  m_sink->SetItemCount(GetRowCount(), IListSink::kNoInvalidateAll);
}

void CDataListCtrl::SetAllHeaderImages() {
  // Every header is reset, since a sort change can alter more than the tapped column's mark.
  const int32_t count = static_cast<int32_t>(m_representation->GetColumnCount());
  for (int32_t i = 0; i < count; ++i) m_sink->SetHeaderImage(i, GetHeaderImage(i));
}

void CDataListCtrl::OnColumnClick(int32_t column) {
  if (!IsReady() || column < 0 || static_cast<uint32_t>(column) >= m_representation->GetColumnCount()) return;
  // The tapped column becomes the context column even when the sort then fails.
  m_contextColumn = column;
  // Direction 1 flips to descending; 0 or -1 gives ascending.
  const bool ascending = m_representation->GetSortDirection(static_cast<uint32_t>(column)) != 1;
  // A refused sort changes neither the window nor the settings.
  if (!m_representation->SetSortByPosition(static_cast<uint32_t>(column), ascending)) return;
  if (m_sink) {
    SetAllHeaderImages();
    m_sink->InvalidateAll();
    FollowSelection();
  }
  // The settings keep the sort by base column index, not by display position.
  if (static_cast<size_t>(column) < m_settings.visibleColumns.size())
    m_settings.sortColumn = m_settings.visibleColumns[static_cast<size_t>(column)];
  m_settings.ascending = ascending ? 1 : 0;
}

bool CDataListCtrl::OnContextMenu(int32_t row, int32_t column, CListContextMenu& menu) {
  menu = CListContextMenu{};
  if (!IsReady()) return false;
  // A row outside the current count counts as no row.
  const int32_t tapped = row >= 0 && static_cast<uint32_t>(row) < GetRowCount() ? row : -1;
  m_contextRecord = RecordAt(tapped);
  // A tap on a row moves the selection to it, even when no menu follows.
  if (m_contextRecord.IsSet()) {
    m_selected = m_contextRecord;
    if (m_sink) m_sink->SelectRow(tapped);
  }
  // Outside every column there is no menu, though the tapped row is already recorded.
  if (column < 0 || static_cast<uint32_t>(column) >= m_representation->GetColumnCount()) return false;
  m_contextColumn = column;
  menu.filterChecked = m_representation->IsColumnFiltered(static_cast<uint32_t>(column));
  for (size_t i = 0; i < m_actions.size(); ++i) {
    // Each action decides from the view and the tapped position whether it is listed. The command
    // id encodes the action's index, so unlisted actions leave gaps in the ids.
    if (!m_actions[i]->IsEnabled(*m_representation, m_contextRecord.IsSet() ? tapped : -1)) continue;
    menu.actions.emplace_back(kFirstActionCommand + static_cast<int32_t>(i), m_captions[i]);
  }
  return true;
}

void CDataListCtrl::OnCommand(int32_t id) {
  if (!IsReady()) return;
  if (id == kFilterCommand) {
    ChooseFilter();
  } else if (id == kColumnsCommand) {
    ChooseColumns();
  } else if (id >= kFirstActionCommand && id <= kLastActionCommand) {
    // Only an action that exists runs, whatever id arrives.
    const size_t index = static_cast<size_t>(id - kFirstActionCommand);
    if (index >= m_actions.size()) return;
    // The rows went on changing while the menu was open: the tapped row is
    // found again by its table and key, and a row that went runs nothing.
    const int32_t row = PositionOf(m_contextRecord);
    // An action with no tapped row still runs, with row -1.
    if (m_contextRecord.IsSet() && row < 0) return;
    m_actions[index]->Execute(*m_representation, row);
  }
}

void CDataListCtrl::OnColumnWidthChanged(int32_t column, int32_t width) {
  if (!IsReady() || column < 0 || static_cast<size_t>(column) >= m_settings.visibleColumns.size()) return;
  // Widths are stored under the base column shown at that position, so they follow the column when
  // it moves.
  m_settings.columnWidths[m_settings.visibleColumns[static_cast<size_t>(column)]] = width;
}

void CDataListCtrl::ChooseFilter() {
  // The filter works on the column of the last tap-and-hold or header tap.
  if (m_contextColumn < 0 || !m_dialogs ||
      static_cast<uint32_t>(m_contextColumn) >= m_representation->GetColumnCount())
    return;
  const uint32_t displayed = static_cast<uint32_t>(m_contextColumn);
  const int32_t base = m_representation->GetBaseColumnIndex(displayed);
  if (base < 0) return;
  const KvDb2::CColumn& column = m_representation->GetBaseColumn()[static_cast<size_t>(base)];
  const bool dictionary = m_representation->HasColumnDictionary(static_cast<uint32_t>(base));

  std::set<std::string> values;
  // The distinct values and the filter's current selection come as the display column's stored
  // codes.
  m_representation->GetDistinctValues(displayed, values);
  std::set<std::string> selected;
  bool isNot = false;
  m_representation->GetFilterValues(displayed, selected, &isNot);

  // Each kept value with the text the column shows for it; the filter keeps
  // the values (codes), the dialog shows the texts.
  std::multimap<std::wstring, std::string> ordered;
  for (const std::string& value : values) {
    CValue shown(value.c_str());
    if (dictionary) {
      // A dictionary column's value is converted from text to the column's own type before the
      // lookup, unless the column is a string column.
      if (column.GetType() != VT_BSTR) shown.ChangeType(static_cast<VARTYPE>(column.GetType()));
      m_representation->GetLookupText(static_cast<uint32_t>(base), shown);
    }
    // The multimap orders the choices by shown text and keeps values that share a text.
    ordered.emplace(Platform::Cp1251ToWide(shown.ToText()), value);
  }
  std::vector<CFilterChoice> choices;
  for (const auto& [text, value] : ordered) choices.push_back({text, value});

  if (!m_dialogs->ChooseFilter(choices, selected)) return;
  // Only on OK is the filter replaced; the settings then take the representation's resulting
  // filter.
  m_representation->SetFilterValues(displayed, selected, false);
  m_settings.filter = m_representation->GetFilter();
  if (m_sink) {
    // The count changes with the filter, so the whole list repaints, and only this column's header
    // mark is updated.
    m_sink->SetItemCount(GetRowCount(), 0);
    m_sink->SetHeaderImage(m_contextColumn, GetHeaderImage(m_contextColumn));
    FollowSelection();
  }
}

void CDataListCtrl::ChooseColumns() {
  if (m_contextColumn < 0 || !m_dialogs) return;
  // The dialog focuses on the base column behind the context column.
  const int32_t focus = m_representation->GetBaseColumnIndex(static_cast<uint32_t>(m_contextColumn));
  std::vector<uint32_t> visible;
  m_representation->GetColumns(visible);
  // A cancelled dialog or an empty choice leaves the columns as they are.
  if (!m_dialogs->ChooseColumns(m_representation->GetBaseColumn(), focus, visible) || visible.empty()) return;
  m_settings.visibleColumns.assign(visible.begin(), visible.end());
  m_representation->SetColumns(visible);
  // The sort is checked against the new columns before the window rebuilds.
  KeepSortShown();
  if (!m_sink) return;
  m_sink->SetRedraw(false);
  RebuildColumns();
  FollowSelection();
  m_sink->SetRedraw(true);
  m_sink->InvalidateAll();
}

void CDataListCtrl::KeepSortShown() {
  bool ascending = true;
  const int32_t sort = m_representation->GetSort(&ascending);
  const auto& shown = m_settings.visibleColumns;
  // Sort column 0 is the key order and is always kept.
  if (sort == 0 || std::find(shown.begin(), shown.end(), sort) != shown.end()) return;
  // As a view whose sort column is beyond its columns: the key orders it,
  // in the direction the user chose.
  m_representation->SetSortColumn(0, ascending);
  m_settings.sortColumn = 0;
}

/*
 * Implements the parts of the table view base that work on its own state alone: the filter, the
 * displayed column list, and the sort column and direction. Screen calls take display positions,
 * which index m_columns to reach base column numbers; the filter and the sort are kept by base
 * column. Filter changes call the derived Refresh. A new sort column calls the derived Resort,
 * while a direction flip on the same column only drops the row cache.
 */
#include "tabledb/BaseTableRepresentation.h"

namespace KvDb2 {

CBaseTableRepresentation::CBaseTableRepresentation(CDataSource* dataSource,
                                                   CRepresentationListener* listener,
                                                   CLookupProvider* lookup)
    : m_dataSource(dataSource), m_listener(listener), m_lookup(lookup) {}

bool CBaseTableRepresentation::OnColumnVisibilityChanged(uint32_t, CTable&) { return false; }

void CBaseTableRepresentation::SetListener(CRepresentationListener* listener) {
  m_listener = listener;
}

void CBaseTableRepresentation::SetLookup(CLookupProvider* lookup) { m_lookup = lookup; }

bool CBaseTableRepresentation::SetFilter(const CTableFilter& filter) {
  // Only the mode and the value map are copied out of the given filter, into a fresh filter.
  CTableFilter::ValueMap entries;
  filter.GetValueMap(entries);
  m_filter = CTableFilter(filter.GetMode());
  m_filter.SetValueMap(entries);
  // A disconnected view only stores the filter; it is applied when the view next builds its
  // entries.
  if (IsConnected()) Refresh();
  return true;
}

// A view over a single table; a view over several overrides this count.
uint32_t CBaseTableRepresentation::GetTableCount() { return 1; }

size_t CBaseTableRepresentation::GetColumns(std::vector<uint32_t>& columns) const {
  columns = m_columns;
  return columns.size();
}

uint32_t CBaseTableRepresentation::GetColumnCount() const {
  // m_columns may be filled before connecting, but screens see no columns until the view is
  // connected.
  return IsConnected() ? static_cast<uint32_t>(m_columns.size()) : 0;
}

void CBaseTableRepresentation::GetFilterValueMap(CTableFilter::ValueMap& entries) const {
  m_filter.GetValueMap(entries);
}

bool CBaseTableRepresentation::IsColumnFiltered(uint32_t displayed) const {
  // A position past the displayed columns reads as not filtered rather than failing.
  return displayed < m_columns.size() && m_filter.HasFilter(m_columns[displayed]);
}

bool CBaseTableRepresentation::GetFilterValues(uint32_t displayed, std::set<std::string>& texts,
                                               bool* isNot) const {
  if (displayed >= m_columns.size()) return false;
  const uint32_t column = m_columns[displayed];
  std::vector<CValue> values;
  // A column with no values leaves every output untouched, isNot included.
  if (m_filter.GetFilterValues(column, values) == 0) return true;
  for (const CValue& value : values) texts.insert(value.ToText());
  // isNot is written only when values were found.
  if (isNot) *isNot = m_filter.Get_IsNotByIndex(column);
  return true;
}

bool CBaseTableRepresentation::SetFilterValues(uint32_t displayed,
                                               const std::set<std::string>& texts, bool isNot) {
  if (displayed >= m_columns.size()) return false;
  const uint32_t column = m_columns[displayed];
  // The old values are cleared first, so the set replaces them rather than adding to them. With an
  // empty set the loop adds nothing and the column ends unfiltered.
  m_filter.ClearFilterByIndex(column);
  for (const std::string& text : texts)
    m_filter.SetFilterValueByIndex(column, CValue(text.c_str(), static_cast<int32_t>(text.size()), 1));
  m_filter.Set_IsNotByIndex(column, isNot);
  Refresh();
  return true;
}

bool CBaseTableRepresentation::ClearAllFilters() {
  // An empty filter returns false and skips the refresh, so the caller can tell whether a redraw
  // is needed.
  if (m_filter.IsEmpty()) return false;
  m_filter.ClearAll();
  Refresh();
  return true;
}

void CBaseTableRepresentation::SetSort(int32_t column, bool ascending) {
  // A connected view holds entries sorted by the old column, so it must go through SetSortColumn,
  // which re-sorts.
  if (IsConnected()) return;
  m_sortColumn = column;
  m_ascending = ascending;
}

int32_t CBaseTableRepresentation::GetSort(bool* ascending) const {
  if (ascending) *ascending = m_ascending;
  return m_sortColumn;
}

int32_t CBaseTableRepresentation::GetSortDirection(uint32_t displayed) const {
  if (displayed >= m_columns.size()) return 0;
  // m_sortColumn is a base column, so the base index at the position is what gets compared. With
  // columns {0, 5, 3} and sort column 3, position 2 gives 1 or -1, and positions 0 and 1 give 0.
  if (static_cast<int32_t>(m_columns[displayed]) != m_sortColumn) return 0;
  return m_ascending ? 1 : -1;
}

bool CBaseTableRepresentation::SetSortByPosition(uint32_t displayed, bool ascending) {
  if (displayed >= m_columns.size()) return false;
  return SetSortColumn(static_cast<int32_t>(m_columns[displayed]), ascending);
}

bool CBaseTableRepresentation::SetSortColumn(int32_t column, bool ascending) {
  // Same column: only the direction can change, and the order of the entries stays as it is.
  if (column == m_sortColumn) {
    if (ascending == m_ascending) return false;
    // A descending view reads the same ordered entries from the back, so
    // every position now shows another row.
    m_ascending = ascending;
    // The position-to-entry mapping flips, so the cached projected row no longer belongs to its
    // position.
    m_cachedRowIndex = UINT32_MAX;
    return true;
  }
  m_sortColumn = column;
  m_ascending = ascending;
  // A new column needs new sort values for every entry, which the derived Resort computes.
  Resort();
  return true;
}

}  // namespace KvDb2

/*
 * The view keeps only keys and sort values in m_entries; it reads row contents from the table on
 * demand, through a cache that holds one projected row. Connect finds the table by name, chooses
 * the columns, fills the entries with Refresh and only then registers as a consumer. From then on
 * the table's callbacks keep the entries in step and pass each change to ReportChange. Disconnect
 * and the closing of the table send the view back to wait at the data source. m_cachedRowIndex is
 * reset wherever positions or row contents may change, since the cache is addressed by displayed
 * position.
 */
#include "tabledb/TableRepresentation.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "tabledb/DataSource.h"
#include "tabledb/LookupProvider.h"
#include "tabledb/RepresentationListener.h"
#include "tabledb/RowSet.h"
#include "tabledb/Table.h"

namespace KvDb2 {

namespace {

const wchar_t kNotConnected[] = L"Not Connected";
const wchar_t kRepresentationNotConnected[] = L"Representation is not connected";
const wchar_t kRowIndexTooLarge[] = L"Row index is too large.";
const wchar_t kUnknownCachingError[] = L"Unknown error while caching row.";
// kNoRow marks the row cache as empty; kVisibleColumns, as the only entry of the column list, asks
// for the columns visible at connect time; kNoKey is what GetRowKey answers past the end.
constexpr uint32_t kNoRow = UINT32_MAX;
constexpr uint32_t kVisibleColumns = UINT32_MAX;
constexpr int64_t kNoKey = -1;

}  // namespace

// Nothing is connected here; the caller connects later or the view stays unconnected.
CTableRepresentation::CTableRepresentation(CDataSource* dataSource, std::string tableName,
                                           CRepresentationListener* listener,
                                           CLookupProvider* lookup)
    : CBaseTableRepresentation(dataSource, listener, lookup), m_tableName(std::move(tableName)) {}

// Columns, filter and sort are set before Connect, so its first Refresh already builds the entries
// with them.
CTableRepresentation::CTableRepresentation(CDataSource* dataSource, std::string tableName,
                                           const std::vector<uint32_t>* columns,
                                           const CTableFilter* filter, int32_t sortColumn,
                                           bool ascending, bool connectNow)
    : CBaseTableRepresentation(dataSource, nullptr, nullptr), m_tableName(std::move(tableName)) {
  if (columns) SetColumns(*columns);
  if (filter) SetFilter(*filter);
  SetSort(sortColumn, ascending);
  if (connectNow) Connect();
}

// Both unregistrations are done, because a view may be a consumer of its table or waiting for it
// at the data source.
CTableRepresentation::~CTableRepresentation() {
  // No screen that is going away hears of the detaching.
  m_listener = nullptr;
  if (m_table) m_table->RemoveConsumer(this);
  if (m_dataSource) m_dataSource->RemoveWaitingConsumer(this, m_tableName);
}

// Sort column 0 means key order, so no sort value is needed. A missing field sorts as an empty
// value. A dictionary code is replaced by its lookup text when a provider resolves it, so rows
// sort by the text they show.
CValue CTableRepresentation::SortValueOf(const CRow& row) {
  if (m_sortColumn == 0) return CValue();
  const auto column = static_cast<size_t>(m_sortColumn);
  CValue value = column < row.GetFieldCount() ? row.GetField(column) : CValue();
  GetLookupText(static_cast<uint32_t>(m_sortColumn), value);
  return m_entries.SortForm(std::move(value));
}

// Example: a table with 5 columns and the list {1, 7, 3} gives {1, 3}. A sort column outside the
// table falls back to 0, which is key order. The cache row is made as wide as the chosen list.
void CTableRepresentation::ChooseColumns() {
  const size_t count = m_table->GetColumnCount();
  if (m_columns.empty()) {
    for (size_t i = 0; i < count; ++i) m_columns.push_back(static_cast<uint32_t>(i));
  } else if (m_columns.size() == 1 && m_columns[0] == kVisibleColumns) {
    m_columns.clear();
    for (size_t i = 0; i < count; ++i)
      if (m_table->GetColumnRef(i).IsVisible()) m_columns.push_back(static_cast<uint32_t>(i));
  } else {
    std::erase_if(m_columns, [count](uint32_t column) { return column >= count; });
  }
  if (m_sortColumn < 0 || static_cast<size_t>(m_sortColumn) >= count) m_sortColumn = 0;
  m_rowCache = CRow(m_columns.size());
}

// Without a data source it returns false and does not wait. The listener hears OnConnected last,
// after the entries have been filled from the current rows.
bool CTableRepresentation::Connect() {
  if (m_table) return false;
  CTable* table = m_dataSource ? m_dataSource->GetTable(m_tableName) : nullptr;
  if (!table) {
    if (m_dataSource) m_dataSource->AddWaitingConsumer(this, m_tableName);
    return false;
  }
  m_dataSource->RemoveWaitingConsumer(this, m_tableName);
  m_table = table;
  ChooseColumns();
  Refresh();
  table->AddConsumer(this);
  if (m_listener) m_listener->OnConnected();
  return true;
}

// The cache row is emptied but keeps its width, so a later SetField by displayed index still fits.
void CTableRepresentation::Disconnect() {
  if (m_table) {
    m_table->RemoveConsumer(this);
    m_table = nullptr;
    m_cachedRowIndex = kNoRow;
    m_rowCache = CRow(m_rowCache.GetFieldCount());
    m_entries.Clear();
    // A table that closes and opens again under its name gets its view back.
    if (m_dataSource) m_dataSource->AddWaitingConsumer(this, m_tableName);
  } else if (m_dataSource) {
    m_dataSource->RemoveWaitingConsumer(this, m_tableName);
  }
  if (m_listener) m_listener->OnDisconnected();
}

// Only rows the filter accepts enter. A table that stores no rows leaves the view empty after the
// reset.
void CTableRepresentation::Refresh() {
  if (!m_table) return;
  m_cachedRowIndex = kNoRow;
  m_entries.Reset(m_sortColumn != 0,
                  static_cast<VARTYPE>(m_table->GetColumnType(static_cast<size_t>(m_sortColumn))));
  const CRowSet* rows = m_table->GetRowSet();
  if (!rows) return;
  for (const auto& [key, row] : rows->GetRows()) {
    if (m_filter.Matches(row)) m_entries.Insert(key, SortValueOf(row), 0);
  }
}

// Existing entries are reordered without testing the filter again; each sort value is read anew
// from the stored row of its key, and a key no longer stored sorts as an empty value.
void CTableRepresentation::Resort() {
  if (!m_table) return;
  m_cachedRowIndex = kNoRow;
  const CRowSet* rows = m_table->GetRowSet();
  const auto column = static_cast<size_t>(m_sortColumn);
  m_entries.Reorder(m_sortColumn != 0, static_cast<VARTYPE>(m_table->GetColumnType(column)),
                    [&](const CRepresentationEntry& entry) {
                      const CRow* row = rows ? rows->Find(entry.key) : nullptr;
                      if (m_sortColumn == 0 || !row || column >= row->GetFieldCount()) return CValue();
                      CValue value = row->GetField(column);
                      GetLookupText(static_cast<uint32_t>(m_sortColumn), value);
                      return value;
                    });
}

// Rows of another table and rows without a key field are ignored.
void CTableRepresentation::OnRowInserted(const CRow& row, CTable& table) {
  // Rows the table does not keep could never be read back.
  if (&table != m_table || !m_table->GetRowSet() || row.GetFieldCount() == 0) return;
  if (!m_filter.Matches(row)) return;
  // A key already shown is a change of that row, never a second entry.
  const CEntryChange change = m_entries.Apply(row.GetField(0).ToInt64(), 0, true, SortValueOf(row));
  ReportChange(change, m_entries, m_ascending, m_cachedRowIndex, m_listener, row, table);
}

// The entry is found by its key, not by the old row's sort value, so a value
// that moved within the comparison tolerance or a dictionary text that
// changed since can never leave a duplicate or a ghost.
void CTableRepresentation::OnRowUpdated(const CRow& stored, CTable& table, const CRow*) {
  if (&table != m_table || !m_table->GetRowSet() || stored.GetFieldCount() == 0) return;
  const int64_t key = stored.GetField(0).ToInt64();
  m_entries.Prefetch(key, 0);
  CValue sortValue = SortValueOf(stored);
  // The cache is dropped even if the position stays, because the stored contents of that row have
  // changed.
  m_cachedRowIndex = kNoRow;
  // The current filter result is passed on, so an update can bring a row into the view or take it
  // out.
  const CEntryChange change = m_entries.Apply(key, 0, m_filter.Matches(stored), std::move(sortValue));
  ReportChange(change, m_entries, m_ascending, m_cachedRowIndex, m_listener, stored, table);
}

// No filter test and no stored-rows test: the entry is looked up by key whatever the deleted row
// holds.
void CTableRepresentation::OnRowDeleted(const CRow& row, CTable& table) {
  if (&table != m_table || row.GetFieldCount() == 0) return;
  const CEntryChange change = m_entries.Delete(row.GetField(0).ToInt64(), 0);
  ReportChange(change, m_entries, m_ascending, m_cachedRowIndex, m_listener, row, table);
}

void CTableRepresentation::OnTableCleared(CTable& table) {
  if (&table != m_table) return;
  m_entries.Clear();
  m_cachedRowIndex = kNoRow;
  if (m_listener) m_listener->OnCleared(&table);
}

void CTableRepresentation::OnTableRefresh(CTable& table) {
  if (&table != m_table) return;
  Refresh();
  if (m_listener) m_listener->OnRefreshed(&table);
}

// Only an explicit list can be edited before connecting. A hidden column is removed from the list,
// and a newly visible one is appended at the end; for example, {0, 2} with column 4 shown becomes
// {0, 2, 4}. The method returns true only when the list changed, and only then is the view
// rebuilt.
bool CTableRepresentation::OnColumnVisibilityChanged(uint32_t column, CTable& table) {
  if (m_table && m_table != &table) return false;
  // All columns, or the visible ones, are chosen only when the view connects.
  if (!m_table && (m_columns.empty() || (m_columns.size() == 1 && m_columns[0] == kVisibleColumns)))
    return false;
  if (column >= table.GetColumnCount()) return false;
  const bool visible = table.GetColumnRef(column).IsVisible();
  auto shown = std::find(m_columns.begin(), m_columns.end(), column);
  if (shown != m_columns.end() && !visible)
    m_columns.erase(shown);
  else if (shown == m_columns.end() && visible)
    m_columns.push_back(column);
  else
    return false;
  m_rowCache.Resize(m_columns.size());
  m_cachedRowIndex = kNoRow;
  Refresh();
  return true;
}

// Connect answers false at once for a view already connected to a table.
void CTableRepresentation::OnTableOpen(CTable&) { Connect(); }

// The view's own table closing makes it wait again; from any other table it only unregisters.
void CTableRepresentation::OnTableClose(CTable& table) {
  if (&table == m_table)
    Disconnect();
  else
    table.RemoveConsumer(this);
}

// A position counts in displayed order, which Displayed derives from the sort direction.
int64_t CTableRepresentation::GetRowKey(uint32_t position) {
  if (position >= m_entries.Count()) return kNoKey;
  return m_entries.At(m_entries.Displayed(position, m_ascending)).key;
}

// Dictionary 0 means the column has no dictionary, and the provider is not asked.
bool CTableRepresentation::GetLookupText(uint32_t column, CValue& value) {
  if (!m_table || !m_lookup) return false;
  const int32_t dictionary = m_table->GetColumnDictionary(column);
  return dictionary != 0 && m_lookup->GetLookupText(dictionary, value);
}

bool CTableRepresentation::GetLookupKey(uint32_t column, CValue& value) {
  if (!m_table || !m_lookup) return false;
  const int32_t dictionary = m_table->GetColumnDictionary(column);
  return dictionary != 0 && m_lookup->GetLookupKey(dictionary, value);
}

uint32_t CTableRepresentation::GetRowCount() { return static_cast<uint32_t>(m_entries.Count()); }

// The projected row is addressed by its position: a repeated call for the same position returns
// the cache, and a call for another position overwrites its contents. The index is set before
// reading and reset on any exception, so a failed read never leaves a half-filled cache that looks
// valid. Exceptions of other types leave as CException.
const CRow& CTableRepresentation::GetRow(uint32_t position) {
  if (position >= m_entries.Count() || !m_table)
    throw Win32::CException(L"KvDb2::CTableRepresentation::GetRow", kRowIndexTooLarge);
  if (position == m_cachedRowIndex) return m_rowCache;
  try {
    m_cachedRowIndex = position;
    const CRow& stored = m_table->FindRowConst(CValue(m_entries.At(m_entries.Displayed(position, m_ascending)).key));
    if (m_rowCache.GetFieldCount() != m_columns.size()) m_rowCache.Resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) m_rowCache.SetField(i, stored.GetField(m_columns[i]));
  } catch (const Win32::CException&) {
    m_cachedRowIndex = kNoRow;
    throw;
  } catch (...) {
    m_cachedRowIndex = kNoRow;
    throw Win32::CException(L"KvDb2::CTableRepresentation::GetRow", kUnknownCachingError);
  }
  return m_rowCache;
}

// Displayed indices beyond the list answer -1 instead of throwing.
int32_t CTableRepresentation::GetBaseColumnIndex(uint32_t displayed) {
  return displayed < m_columns.size() ? static_cast<int32_t>(m_columns[displayed]) : -1;
}

const std::vector<CColumn>& CTableRepresentation::GetBaseColumn() {
  if (!m_table)
    throw Win32::CException(L"KvDb2::CTableRepresentation::GetBaseColumn",
                            kRepresentationNotConnected);
  return m_table->GetColumns();
}

int32_t CTableRepresentation::GetBaseAcronymIndex(const std::string& acronym) {
  if (!m_table)
    throw Win32::CException(L"KvDb2::CTableRepresentation::GetBaseAcronymIndex", kNotConnected);
  return m_table->GetColumnIndex(acronym, -1);
}

CValue CTableRepresentation::GetBaseField(uint32_t position, const std::string& acronym) {
  if (!m_table) throw Win32::CException(L"KvDb2::CTableRepresentation::GetBaseField", kNotConnected);
  return m_table->GetField(GetRowKey(position), acronym);
}

CValue CTableRepresentation::GetBaseField(uint32_t position, uint32_t column) {
  if (!m_table) throw Win32::CException(L"KvDb2::CTableRepresentation::GetBaseField", kNotConnected);
  return m_table->GetField(GetRowKey(position), column);
}

// Position, then key are checked before anything is written; key is written before the row is
// read, so it is set even if GetRow then throws.
CTable* CTableRepresentation::GetTableAndRow(uint32_t position, CRow* row, int64_t* key) {
  const wchar_t* const where = L"KvDb2::CTableRepresentation::GetTableAndRow";
  if (!m_table) throw Win32::CException(where, kRepresentationNotConnected);
  if (position >= m_entries.Count()) throw Win32::CException(where, L"Invalid row index");
  const int64_t found = GetRowKey(position);
  if (found == kNoKey) throw Win32::CException(where, L"Invalid row key");
  if (key) *key = found;
  if (row) m_table->GetRow(*row, CValue(found));
  return m_table;
}

// The serial ties the key to this table instance, so a key remembered from an earlier table at the
// same address gives -1.
int32_t CTableRepresentation::FindPosition(uint64_t tableSerial, int64_t key) {
  if (!m_table || m_table->GetSerial() != tableSerial) return -1;
  const CRepresentationEntry* entry = m_entries.Find(key, 0);
  return entry ? static_cast<int32_t>(m_entries.Displayed(m_entries.IndexOf(*entry), m_ascending)) : -1;
}

// Only the projection changes; the entries stay until the next Refresh, which a caller must run
// for an already connected view.
bool CTableRepresentation::SetColumns(const std::vector<uint32_t>& columns) {
  m_columns = columns;
  m_cachedRowIndex = kNoRow;
  m_rowCache.Resize(m_columns.size());
  return true;
}

// All stored rows are read, including those the filter hides, as raw field text without lookup;
// the set is added to, not cleared.
bool CTableRepresentation::GetDistinctValues(uint32_t displayed, std::set<std::string>& texts) {
  if (!m_table || displayed >= m_columns.size()) return false;
  const uint32_t column = m_columns[displayed];
  if (const CRowSet* rows = m_table->GetRowSet()) {
    for (const auto& [key, row] : rows->GetRows())
      if (column < row.GetFieldCount()) texts.insert(row.GetField(column).ToText());
  }
  return true;
}

// Copying stops when the span is full; the result is the number of keys written.
uint32_t CTableRepresentation::CopyRowKeys(std::span<int64_t> keys, uint32_t) {
  if (!m_table || m_entries.IsEmpty()) return 0;
  uint32_t copied = 0;
  m_entries.ForEach([&](const CRepresentationEntry& entry) {
    if (copied >= keys.size()) return false;
    keys[copied++] = entry.key;
    return true;
  });
  return copied;
}

CTable* CTableRepresentation::GetTableByTableIndex(uint32_t) {
  if (!m_table)
    throw Win32::CException(L"KvDb2::CTableRepresentation::GetTableByTableIndex",
                            kRepresentationNotConnected);
  return m_table;
}

// False while unconnected; a nonzero dictionary number marks a column that has one.
bool CTableRepresentation::HasColumnDictionary(uint32_t column) {
  return m_table && m_table->GetColumnDictionary(column) != 0;
}

}  // namespace KvDb2

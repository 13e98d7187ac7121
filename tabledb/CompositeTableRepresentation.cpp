/*
 * Shows several tables of the data source as one list. BuildColumns merges the fields of the named
 * tables into one column list behind two synthetic columns, matching fields by acronym, or by
 * caption when either acronym is I_NONE, and records for each table the merged column of each of
 * its fields. The view inverts those maps per table and registers as consumer of each open table,
 * or waits for it by name. Each shown row is one entry of key, table index and sort value in
 * m_entries. Table events change the entries and are reported through ReportChange, and screen
 * reads turn display positions into entries and read the stored row again.
 */
#include "tabledb/CompositeTableRepresentation.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "tabledb/DataSource.h"
#include "tabledb/LookupProvider.h"
#include "tabledb/RepresentationListener.h"
#include "tabledb/RowSet.h"
#include "tabledb/Table.h"

namespace KvDb2 {

namespace {

const char kSourceRecId[] = "SOURCE_RECID";
const char kTableIndex[] = "TABLE_INDEX";
const char kNoAcronym[] = "I_NONE";
const wchar_t kNotConnected[] = L"Not Connected";
const wchar_t kTableNotConnected[] = L"Table is not connected";
constexpr uint32_t kNoRow = UINT32_MAX;
// A column list holding only this value tells Connect to show the visible columns.
constexpr uint32_t kVisibleColumns = UINT32_MAX;
// Merged column 1 holds the name of the row's source table; no table supplies it.
constexpr uint32_t kTableNameColumn = 1;
constexpr int64_t kNoKey = -1;

// A field while the columns are merged.
struct CDescriptor {
  std::string acronym;
  std::string caption;
  uint32_t type = 0;
  int32_t dictionary = 0;
  int32_t visible = 0;
  uint32_t length = 0;
};

bool Matches(const CDescriptor& a, const CDescriptor& b) {
  // Fields without an acronym are told apart by their captions.
  if (a.acronym == kNoAcronym || b.acronym == kNoAcronym) return a.caption == b.caption;
  return a.acronym == b.acronym;
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Visibility is held as 0 or 1, so the visibility of merged fields can be counted.
CDescriptor Describe(const CColumn& column) {
  return {column.GetAcronym(), column.GetCaption(),          column.GetType(),
          column.GetDictionary(), column.IsVisible() ? 1 : 0, column.GetLength()};
}

}  // namespace

void CCompositeTableRepresentation::BuildColumns(CDataSource& dataSource,
                                                 const std::vector<std::string>& names,
                                                 CCompositeDefinition& definition,
                                                 std::vector<uint32_t>& visible) {
  // Merged column 0 holds the key, and column 1 holds the table name.
  std::vector<CDescriptor> all = {{kSourceRecId, kSourceRecId, VT_UI4, 0, 0, 0},
                                  {kTableIndex, kTableIndex, VT_BSTR, 0, 0, 128}};
  std::vector<std::string> upperNames;
  std::vector<std::vector<CDescriptor>> fields(names.size());
  for (size_t t = 0; t < names.size(); ++t) {
    // Table names are looked up upper-cased. A name with no table gets an empty field list but
    // still gets a map.
    upperNames.push_back(UpperCase(names[t]));
    if (const CTable* table = dataSource.GetTable(upperNames.back())) {
      // Field 0, the key, is skipped because every table's key lands in merged column 0.
      for (size_t k = 1; k < table->GetColumnCount(); ++k) {
        fields[t].push_back(Describe(table->GetColumnRef(k)));
        all.push_back(fields[t].back());
      }
    }
  }

  // Merged: the two synthetic columns, then each first field of its kind
  // with every later field of the same kind folded in.
  std::vector<CDescriptor> merged(all.begin(), all.begin() + 2);
  std::vector<int32_t> visibleCounts = {0, 0};
  for (size_t i = 2; i < all.size(); ++i) {
    // A field that matches a column already merged was folded in when that column was first met.
    if (std::any_of(merged.begin(), merged.end(),
                    [&](const CDescriptor& m) { return Matches(m, all[i]); }))
      continue;
    CDescriptor column = all[i];
    // The column is visible when any of its folded fields is; the two synthetic columns start
    // hidden.
    int32_t visibleCount = all[i].visible;
    for (size_t j = i + 1; j < all.size(); ++j) {
      if (!Matches(all[i], all[j])) continue;
      visibleCount += all[j].visible;
      // Differing dictionaries drop the dictionary, differing tags make the column text, and the
      // longest length wins. For example, an I4 field in one table and an R8 field in another
      // merge into a BSTR column.
      if (column.dictionary != 0 && column.dictionary != all[j].dictionary) column.dictionary = 0;
      if (column.type != VT_BSTR && column.type != all[j].type) column.type = VT_BSTR;
      if (static_cast<int32_t>(all[j].length) > static_cast<int32_t>(column.length))
        column.length = all[j].length;
    }
    merged.push_back(column);
    visibleCounts.push_back(visibleCount);
  }

  definition.columns.clear();
  visible.clear();
  for (size_t k = 0; k < merged.size(); ++k) {
    const CDescriptor& m = merged[k];
    // The caption is also used as the name, and each column's id is its place in the merged list.
    definition.columns.emplace_back(static_cast<uint32_t>(k), m.caption, m.type, m.acronym,
                                    m.length, m.caption, m.dictionary, visibleCounts[k] > 0, 0,
                                    false, false);
    if (visibleCounts[k] > 0) visible.push_back(static_cast<uint32_t>(k));
  }

  definition.tables.clear();
  for (size_t t = 0; t < names.size(); ++t) {
    // positions[0] is 0, the key; positions[k] is the merged column of the table's field k, or -1
    // when none matches.
    CCompositeTableMap map{upperNames[t], {0}};
    for (const CDescriptor& field : fields[t]) {
      int32_t position = -1;
      // The first match from column 2 on is used, the same rule that folded the fields.
      for (size_t j = 2; j < merged.size() && position < 0; ++j)
        if (Matches(merged[j], field)) position = static_cast<int32_t>(j);
      map.positions.push_back(position);
    }
    definition.tables.push_back(std::move(map));
  }
}

CCompositeTableRepresentation::CCompositeTableRepresentation(CDataSource* dataSource,
                                                             const CCompositeDefinition& definition,
                                                             CRepresentationListener* listener,
                                                             CLookupProvider* lookup)
    : CBaseTableRepresentation(dataSource, listener, lookup),
      m_definition(definition),
      m_tables(definition.tables.size(), nullptr) {
  for (size_t k = 0; k < m_definition.columns.size(); ++k) {
    // try_emplace keeps the first column when an acronym repeats.
    m_acronyms.try_emplace(m_definition.columns[k].GetAcronym(), static_cast<int32_t>(k));
    m_dictionaries.push_back(m_definition.columns[k].GetDictionary());
  }
  RebuildMaps();
}

CCompositeTableRepresentation::~CCompositeTableRepresentation() {
  // No screen that is going away hears of the detaching.
  m_listener = nullptr;
  Disconnect();
}

int32_t CCompositeTableRepresentation::GetTableIndex(const CTable& table) const {
  for (size_t i = 0; i < m_definition.tables.size(); ++i)
    if (m_definition.tables[i].name == table.GetName()) return static_cast<int32_t>(i);
  // A table whose name the definition does not hold throws, so every event handler below throws
  // for it too.
  throw Win32::CException(L"KvDb2::CCompositeTableRepresentation::GetTableIndex",
                          L"Unknown table name");
}

// m_reverse[t][m] is the first field of table t that maps to merged column m, or -1 when none
// does. For example, positions {0, 3, -1, 3} give reverse[0] = 0 and reverse[3] = 1, and field 3
// is never shown.
void CCompositeTableRepresentation::RebuildMaps() {
  const size_t count = m_definition.columns.size();
  m_reverse.assign(m_definition.tables.size(), std::vector<int32_t>(count, -1));
  for (size_t i = 0; i < m_definition.tables.size(); ++i) {
    const std::vector<int32_t>& positions = m_definition.tables[i].positions;
    for (size_t k = 0; k < positions.size(); ++k) {
      const int32_t m = positions[k];
      if (m >= 0 && static_cast<size_t>(m) < count && m_reverse[i][m] < 0)
        m_reverse[i][m] = static_cast<int32_t>(k);
    }
  }
  // The table-name position depends on m_columns, so it is recomputed whenever the columns change.
  m_tableNamePosition = -1;
  auto shown = std::find(m_columns.begin(), m_columns.end(), kTableNameColumn);
  if (shown != m_columns.end()) m_tableNamePosition = static_cast<int32_t>(shown - m_columns.begin());
}

int32_t CCompositeTableRepresentation::SourceField(int32_t tableIndex, uint32_t column) const {
  const std::vector<int32_t>& reverse = m_reverse[static_cast<size_t>(tableIndex)];
  // A merged column beyond the reverse map has no source field.
  return column < reverse.size() ? reverse[column] : -1;
}

// Builds a row as wide as all merged columns, not only the displayed ones; filtering and sort
// values are computed on it.
CRow CCompositeTableRepresentation::Project(const CRow& row, int32_t tableIndex) const {
  const CCompositeTableMap& map = m_definition.tables[static_cast<size_t>(tableIndex)];
  CRow merged(m_definition.columns.size());
  // Only as far as the map reaches: a table re-created wider than it was
  // when the columns were merged shows the fields it had then.
  const size_t count = std::min(row.GetFieldCount(), map.positions.size());
  const std::vector<int32_t>& reverse = m_reverse[static_cast<size_t>(tableIndex)];
  for (size_t k = 0; k < count; ++k) {
    const int32_t m = map.positions[k];
    // Of two fields in one merged column, the one shown is the one kept.
    if (m >= 0 && static_cast<size_t>(m) < merged.GetFieldCount() &&
        reverse[static_cast<size_t>(m)] == static_cast<int32_t>(k))
      merged.SetField(m, row.GetField(k));
  }
  // The table-name column takes the map's name whether or not the table is open.
  if (merged.GetFieldCount() > kTableNameColumn)
    merged.SetField(kTableNameColumn, CValue(map.name.c_str()));
  return merged;
}

// A sort column outside the merged columns gives an empty tag.
VARTYPE CCompositeTableRepresentation::SortType() const {
  const auto column = static_cast<size_t>(m_sortColumn);
  return column < m_definition.columns.size()
             ? static_cast<VARTYPE>(m_definition.columns[column].GetType())
             : VT_EMPTY;
}

CValue CCompositeTableRepresentation::SortValueOf(const CRow& merged) {
  const auto column = static_cast<size_t>(m_sortColumn);
  // Column 0 orders by key alone, so it gets no sort value.
  if (m_sortColumn == 0 || column >= merged.GetFieldCount()) return CValue();
  CValue value = merged.GetField(column);
  // A dictionary column sorts by its looked-up text rather than its stored key; without a lookup
  // the stored value stays.
  GetLookupText(static_cast<uint32_t>(m_sortColumn), value);
  return m_entries.SortForm(std::move(value));
}

// Only adds entries for one table's filtered rows. Old entries of that table are not removed, so
// callers first call RemoveEntries or reset m_entries.
void CCompositeTableRepresentation::BuildEntries(int32_t tableIndex) {
  if (!m_connected) return;
  m_cachedRowIndex = kNoRow;
  const CTable* table = m_tables[static_cast<size_t>(tableIndex)];
  const CRowSet* rows = table ? table->GetRowSet() : nullptr;
  if (!rows) return;
  for (const auto& [key, row] : rows->GetRows()) {
    const CRow merged = Project(row, tableIndex);
    if (m_filter.Matches(merged)) m_entries.Insert(key, SortValueOf(merged), tableIndex);
  }
}

void CCompositeTableRepresentation::RemoveEntries(int32_t tableIndex) {
  if (!m_connected || m_entries.IsEmpty()) return;
  m_cachedRowIndex = kNoRow;
  m_entries.RemoveTable(tableIndex);
}

// Settles the columns and the sort column and rebuilds the maps. It then resets the entries and,
// for each table, either builds its entries and becomes its consumer, or waits for its name. A
// second call while connected does nothing and returns false.
bool CCompositeTableRepresentation::Connect() {
  if (m_connected) return false;
  m_connected = true;
  m_cachedRowIndex = kNoRow;
  m_rowCache = CRow(m_rowCache.GetFieldCount());

  const size_t count = m_definition.columns.size();
  // An empty list shows every merged column, and the single kVisibleColumns value shows the
  // visible ones. Any other list keeps only the columns the definition has.
  if (m_columns.empty()) {
    for (size_t k = 0; k < count; ++k) m_columns.push_back(static_cast<uint32_t>(k));
  } else if (m_columns.size() == 1 && m_columns[0] == kVisibleColumns) {
    m_columns.clear();
    for (size_t k = 0; k < count; ++k)
      if (m_definition.columns[k].IsVisible()) m_columns.push_back(static_cast<uint32_t>(k));
  } else {
    std::erase_if(m_columns, [count](uint32_t column) { return column >= count; });
  }
  // A sort column the definition does not have falls back to key order.
  if (m_sortColumn < 0 || static_cast<size_t>(m_sortColumn) >= count) m_sortColumn = 0;
  m_rowCache = CRow(m_columns.size());
  RebuildMaps();

  m_entries.Reset(m_sortColumn != 0, SortType());
  for (size_t i = 0; i < m_definition.tables.size(); ++i) {
    const std::string& name = m_definition.tables[i].name;
    CTable* table = m_dataSource ? m_dataSource->GetTable(name) : nullptr;
    if (table) {
      m_tables[i] = table;
      BuildEntries(static_cast<int32_t>(i));
      // The table's current rows are read first; later changes arrive through the consumer calls.
      table->AddConsumer(this);
    } else if (m_dataSource) {
      m_dataSource->AddWaitingConsumer(this, name);
    }
  }
  if (m_listener) m_listener->OnConnected();
  return true;
}

// Open tables lose this consumer, and the others are taken off the waiting list. The entries stay
// until Connect resets them.
void CCompositeTableRepresentation::Disconnect() {
  m_connected = false;
  for (size_t i = 0; i < m_tables.size(); ++i) {
    if (m_tables[i]) {
      m_tables[i]->RemoveConsumer(this);
      m_tables[i] = nullptr;
    } else if (m_dataSource) {
      m_dataSource->RemoveWaitingConsumer(this, m_definition.tables[i].name);
    }
  }
  if (m_listener) m_listener->OnDisconnected();
}

void CCompositeTableRepresentation::OnTableOpen(CTable& table) {
  // The index is looked up before the connection check, so an unknown name throws even while
  // disconnected.
  const int32_t i = GetTableIndex(table);
  if (!m_connected) return;
  m_tables[static_cast<size_t>(i)] = &table;
  table.AddConsumer(this);
  // Old entries of this index are dropped first, so a reopened table is not counted twice.
  RemoveEntries(i);
  BuildEntries(i);
  // The count changed wholesale: the list must redraw everything.
  if (m_listener) m_listener->OnRefreshed(&table);
}

void CCompositeTableRepresentation::OnTableClose(CTable& table) {
  const int32_t i = GetTableIndex(table);
  // The view leaves the table's consumers even when that table is not the one it holds.
  table.RemoveConsumer(this);
  if (m_tables[static_cast<size_t>(i)] != &table) return;
  m_tables[static_cast<size_t>(i)] = nullptr;
  RemoveEntries(i);
  // A disconnected view neither waits for the name again nor tells the listener.
  if (!m_connected) return;
  // Every catalog download re-creates the tables: wait for the name again.
  if (m_dataSource) m_dataSource->AddWaitingConsumer(this, m_definition.tables[static_cast<size_t>(i)].name);
  if (m_listener) m_listener->OnCleared(&table);
}

void CCompositeTableRepresentation::OnTableCleared(CTable& table) {
  const int32_t i = GetTableIndex(table);
  RemoveEntries(i);
  // RemoveEntries does nothing on an empty or disconnected view, but the cache is dropped either
  // way.
  m_cachedRowIndex = kNoRow;
  if (m_listener) m_listener->OnCleared(&table);
}

void CCompositeTableRepresentation::OnTableRefresh(CTable& table) {
  const int32_t i = GetTableIndex(table);
  RemoveEntries(i);
  BuildEntries(i);
  if (m_listener) m_listener->OnRefreshed(&table);
}

// Rebuilds every table's entries under the current filter and sort; tables that are not open add
// none. The listener is not told.
void CCompositeTableRepresentation::Refresh() {
  if (!m_connected) return;
  m_cachedRowIndex = kNoRow;
  m_entries.Reset(m_sortColumn != 0, SortType());
  for (size_t i = 0; i < m_tables.size(); ++i) BuildEntries(static_cast<int32_t>(i));
}

// Keeps the entries and recomputes only their sort values from the stored rows, then reorders
// them.
void CCompositeTableRepresentation::Resort() {
  if (!m_connected) return;
  m_cachedRowIndex = kNoRow;
  // Per table, the first of its fields shown in the sort column.
  std::vector<int32_t> fields;
  for (size_t i = 0; i < m_tables.size(); ++i) {
    const std::vector<int32_t>& positions = m_definition.tables[i].positions;
    // Finds the same field that Project keeps for the merged column.
    auto found = std::find(positions.begin(), positions.end(), m_sortColumn);
    fields.push_back(found == positions.end() ? -1 : static_cast<int32_t>(found - positions.begin()));
  }
  m_entries.Reorder(m_sortColumn != 0, SortType(), [&](const CRepresentationEntry& entry) {
    const auto i = static_cast<size_t>(entry.tableIndex);
    // Sorting by the table-name column sorts by the map's name.
    if (m_sortColumn == static_cast<int32_t>(kTableNameColumn))
      return CValue(m_definition.tables[i].name.c_str());
    const CRowSet* rows = m_tables[i] ? m_tables[i]->GetRowSet() : nullptr;
    const CRow* row = rows ? rows->Find(entry.key) : nullptr;
    // A table without the sort field sorts as empty, never by a stale value.
    if (m_sortColumn == 0 || fields[i] < 0 || !row ||
        static_cast<size_t>(fields[i]) >= row->GetFieldCount())
      return CValue();
    CValue value = row->GetField(static_cast<size_t>(fields[i]));
    GetLookupText(static_cast<uint32_t>(m_sortColumn), value);
    return value;
  });
}

void CCompositeTableRepresentation::OnRowInserted(const CRow& row, CTable& table) {
  const int32_t i = GetTableIndex(table);
  // Events while disconnected, from a table other than the one held, or for a row with no fields
  // are ignored. Field 0 is the key.
  if (!m_connected || m_tables[static_cast<size_t>(i)] != &table || row.GetFieldCount() == 0) return;
  const CRow merged = Project(row, i);
  // A row that fails the filter gets no entry.
  if (!m_filter.Matches(merged)) return;
  const CEntryChange change = m_entries.Apply(row.GetField(0).ToInt64(), i, true, SortValueOf(merged));
  ReportChange(change, m_entries, m_ascending, m_cachedRowIndex, m_listener, row, table);
}

void CCompositeTableRepresentation::OnRowUpdated(const CRow& stored, CTable& table, const CRow*) {
  const int32_t i = GetTableIndex(table);
  if (!m_connected || m_tables[static_cast<size_t>(i)] != &table || stored.GetFieldCount() == 0)
    return;
  const CRow merged = Project(stored, i);
  CValue sortValue = SortValueOf(merged);
  // The cache is dropped before applying, because an update changes the row's fields even when its
  // place stays.
  m_cachedRowIndex = kNoRow;
  // Whether the updated row still passes the filter goes to Apply, together with its new sort
  // value.
  const CEntryChange change = m_entries.Apply(stored.GetField(0).ToInt64(), i,
                                              m_filter.Matches(merged), std::move(sortValue));
  ReportChange(change, m_entries, m_ascending, m_cachedRowIndex, m_listener, stored, table);
}

void CCompositeTableRepresentation::OnRowDeleted(const CRow& row, CTable& table) {
  // Deletes do not check the connection or the held table; Delete gets the key and the table
  // index.
  const int32_t i = GetTableIndex(table);
  if (row.GetFieldCount() == 0) return;
  const CEntryChange change = m_entries.Delete(row.GetField(0).ToInt64(), i);
  ReportChange(change, m_entries, m_ascending, m_cachedRowIndex, m_listener, row, table);
}

const CRepresentationEntry& CCompositeTableRepresentation::EntryAt(uint32_t position) const {
  // With 10 entries, descending position 0 reads entry 9.
  return m_entries.At(m_entries.Displayed(position, m_ascending));
}

int64_t CCompositeTableRepresentation::GetRowKey(uint32_t position) {
  // An out-of-range position gives -1 instead of throwing.
  if (position >= m_entries.Count()) return kNoKey;
  return EntryAt(position).key;
}

uint32_t CCompositeTableRepresentation::GetRowCount() {
  return static_cast<uint32_t>(m_entries.Count());
}

// Returns the one row cache, which stays valid until GetRow is called for another position or the
// cache is dropped.
const CRow& CCompositeTableRepresentation::GetRow(uint32_t position) {
  const wchar_t* const where = L"KvDb2::CCompositeTableRepresentation::GetRow";
  if (!m_connected) throw Win32::CException(where, L"Not connected");
  if (position >= m_entries.Count()) throw Win32::CException(where, L"Row index is too large.");
  // A repeated read of the same position reuses the cache without touching the table.
  if (position == m_cachedRowIndex) return m_rowCache;
  try {
    // The index is set before filling, so every throw below can reset it and a partly filled cache
    // is never taken as valid.
    m_cachedRowIndex = position;
    const CRepresentationEntry& entry = EntryAt(position);
    const CTable* table = m_tables[static_cast<size_t>(entry.tableIndex)];
    if (!table) throw Win32::CException(where, kTableNotConnected);
    const CRow& stored = table->FindRowConst(CValue(entry.key));
    if (m_rowCache.GetFieldCount() != m_columns.size()) m_rowCache.Resize(m_columns.size());
    for (size_t d = 0; d < m_columns.size(); ++d) {
      // Each displayed column reads the field the reverse map gives; a column the table lacks
      // reads empty.
      const int32_t k = SourceField(entry.tableIndex, m_columns[d]);
      const bool present = k >= 0 && static_cast<size_t>(k) < stored.GetFieldCount();
      m_rowCache.SetField(d, present ? stored.GetField(static_cast<size_t>(k)) : CValue());
    }
    // The table-name column is filled from the table itself, since no table has such a field.
    if (m_tableNamePosition >= 0)
      m_rowCache.SetField(static_cast<size_t>(m_tableNamePosition), CValue(table->GetName().c_str()));
  } catch (const Win32::CException&) {
    m_cachedRowIndex = kNoRow;
    throw;
  } catch (...) {
    m_cachedRowIndex = kNoRow;
    throw Win32::CException(where, L"Unknown error while caching row.");
  }
  return m_rowCache;
}

int32_t CCompositeTableRepresentation::GetBaseColumnIndex(uint32_t displayed) {
  return displayed < m_columns.size() ? static_cast<int32_t>(m_columns[displayed]) : -1;
}

const std::vector<CColumn>& CCompositeTableRepresentation::GetBaseColumn() {
  return m_definition.columns;
}

int32_t CCompositeTableRepresentation::GetBaseAcronymIndex(const std::string& acronym) {
  if (!m_connected)
    throw Win32::CException(L"KvDb2::CCompositeTableRepresentation::GetBaseAcronymIndex",
                            kNotConnected);
  auto it = m_acronyms.find(acronym);
  return it == m_acronyms.end() ? -1 : it->second;
}

CValue CCompositeTableRepresentation::GetBaseField(uint32_t position, const std::string& acronym) {
  // An unknown acronym gives -1, which becomes the largest uint32. SourceField then finds no
  // field, so the value is empty once the connection and position checks pass.
  return GetBaseField(position, static_cast<uint32_t>(GetBaseAcronymIndex(acronym)));
}

// Reads from the stored base row, not from the projected one.
CValue CCompositeTableRepresentation::GetBaseField(uint32_t position, uint32_t column) {
  const wchar_t* const where = L"KvDb2::CCompositeTableRepresentation::GetBaseField";
  if (!m_connected) throw Win32::CException(where, kNotConnected);
  if (position >= m_entries.Count()) throw Win32::CException(where, L"Incorrect row index");
  const CRepresentationEntry& entry = EntryAt(position);
  const CTable* table = m_tables[static_cast<size_t>(entry.tableIndex)];
  if (!table) throw Win32::CException(where, kTableNotConnected);
  const int32_t k = SourceField(entry.tableIndex, column);
  // A merged column the source table has no field for reads empty without looking up the row.
  if (k < 0) return CValue();
  const CRow& stored = table->FindRowConst(CValue(entry.key));
  return static_cast<size_t>(k) < stored.GetFieldCount() ? stored.GetField(static_cast<size_t>(k))
                                                        : CValue();
}

CTable* CCompositeTableRepresentation::GetTableAndRow(uint32_t position, CRow* row, int64_t* key) {
  const wchar_t* const where = L"KvDb2::CCompositeTableRepresentation::GetTableAndRow";
  if (!m_connected) throw Win32::CException(where, kNotConnected);
  if (position >= m_entries.Count()) throw Win32::CException(where, L"Invalid row index");
  const CRepresentationEntry& entry = EntryAt(position);
  CTable* table = m_tables[static_cast<size_t>(entry.tableIndex)];
  if (!table) throw Win32::CException(where, L"Table not Connected");
  if (key) *key = entry.key;
  if (row) {
    try {
      // Fills the full base row of the source table, not the merged row.
      table->GetRow(*row, CValue(entry.key));
    } catch (...) {
      throw Win32::CException(where, L"Unknown error getting row.");
    }
  }
  return table;
}

// The serial picks the table slot, and only an open table can match, so a row of a closed table
// gives -1.
int32_t CCompositeTableRepresentation::FindPosition(uint64_t tableSerial, int64_t key) {
  if (!m_connected) return -1;
  const auto found = std::find_if(m_tables.begin(), m_tables.end(), [tableSerial](const CTable* table) {
    return table != nullptr && table->GetSerial() == tableSerial;
  });
  if (found == m_tables.end()) return -1;
  const CRepresentationEntry* entry = m_entries.Find(key, static_cast<int32_t>(found - m_tables.begin()));
  if (entry == nullptr) return -1;
  return static_cast<int32_t>(m_entries.Displayed(m_entries.IndexOf(*entry), m_ascending));
}

// The list is taken as given, and the listener is not told. The cache is dropped and the
// table-name position recomputed.
bool CCompositeTableRepresentation::SetColumns(const std::vector<uint32_t>& columns) {
  m_columns = columns;
  m_cachedRowIndex = kNoRow;
  m_rowCache.Resize(m_columns.size());
  RebuildMaps();
  return true;
}

// Values come from the base rows of every open table, filtered out or not. The table-name column
// lists every table name in the definition, open or not.
bool CCompositeTableRepresentation::GetDistinctValues(uint32_t displayed,
                                                      std::set<std::string>& texts) {
  texts.clear();
  if (!m_connected || m_entries.IsEmpty() || displayed >= m_columns.size()) return false;
  const uint32_t column = m_columns[displayed];
  if (column >= m_definition.columns.size()) return false;
  for (size_t i = 0; i < m_definition.tables.size(); ++i) {
    if (column == kTableNameColumn) {
      texts.insert(m_definition.tables[i].name);
      continue;
    }
    const int32_t k = SourceField(static_cast<int32_t>(i), column);
    const CRowSet* rows = m_tables[i] ? m_tables[i]->GetRowSet() : nullptr;
    if (k < 0 || !rows) continue;
    for (const auto& [key, row] : rows->GetRows())
      if (static_cast<size_t>(k) < row.GetFieldCount())
        texts.insert(row.GetField(static_cast<size_t>(k)).ToText());
  }
  return true;
}

// Copies the table's keys in entry order; returns how many.
uint32_t CCompositeTableRepresentation::CopyRowKeys(std::span<int64_t> keys, uint32_t tableIndex) {
  if (!m_connected || m_entries.IsEmpty() || tableIndex >= m_tables.size() || !m_tables[tableIndex])
    return 0;
  uint32_t copied = 0;
  m_entries.ForEach([&](const CRepresentationEntry& entry) {
    // Returning false ends the walk once the span is full.
    if (copied >= keys.size()) return false;
    if (entry.tableIndex == static_cast<int32_t>(tableIndex)) keys[copied++] = entry.key;
    return true;
  });
  return copied;
}

uint32_t CCompositeTableRepresentation::GetTableCount() {
  return static_cast<uint32_t>(m_definition.tables.size());
}

CTable* CCompositeTableRepresentation::GetTableByTableIndex(uint32_t tableIndex) {
  const wchar_t* const where = L"KvDb2::CCompositeTableRepresentation::GetTableByTableIndex";
  if (tableIndex >= m_tables.size()) throw Win32::CException(where, L"Table Index is too large");
  if (!m_tables[tableIndex]) throw Win32::CException(where, kTableNotConnected);
  return m_tables[tableIndex];
}

// m_dictionaries holds each merged column's dictionary, with 0 meaning none. Without a lookup
// provider the value is left unchanged and false is returned.
bool CCompositeTableRepresentation::GetLookupText(uint32_t column, CValue& value) {
  if (!HasColumnDictionary(column) || !m_lookup) return false;
  return m_lookup->GetLookupText(m_dictionaries[column], value);
}

bool CCompositeTableRepresentation::GetLookupKey(uint32_t column, CValue& value) {
  if (!HasColumnDictionary(column) || !m_lookup) return false;
  return m_lookup->GetLookupKey(m_dictionaries[column], value);
}

bool CCompositeTableRepresentation::HasColumnDictionary(uint32_t column) {
  return column < m_dictionaries.size() && m_dictionaries[column] != 0;
}

}  // namespace KvDb2

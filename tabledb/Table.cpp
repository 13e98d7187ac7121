/*
 * Describes one table: its columns, looked up by index or acronym; its stored rows, when it stores
 * data; and the views registered as consumers, which are told of every change not made silently.
 * SetColumns must come before Open. Open creates the row set and, for a table with a key column,
 * the change and flag sets. Close tells each view, drops the rows and closes a linked clone. A
 * table for which IsKeyedClone holds maps each text key and trade board to a numeric record id
 * kept in field 0, and records differences of its VT_R8 fields.
 */
#include "tabledb/Table.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <span>

#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "tabledb/BaseTableRepresentation.h"
#include "tabledb/DataSource.h"
#include "tabledb/TableFilter.h"

namespace KvDb2 {

namespace {

const wchar_t kInvalidColumnIndex[] = L"Invalid column index.";
const wchar_t kNoStoredData[] = L"Table doesn`t store data";
const char kTxIdAcronym[] = "I_TXID";
const char kTradeBoardAcronym[] = "TRADEBOARD";
bool IsChangeTracked(uint32_t type) {
  return type == VT_R8 || type == VT_UI4 || type == VT_I4 || type == VT_UI8 || type == VT_I8;
}

// Tables may be made on any thread; 0 is never given, so it names no table.
std::atomic<uint64_t> g_lastSerial{0};

CRow RecordRow(size_t count, uint32_t id) {
  // The row has at least one field, so field 0 can hold the record id even for a table without
  // columns.
  CRow row(count == 0 ? 1 : count);
  row.SetField(0, CValue(id));
  return row;
}

}  // namespace

// The first table gets serial 1; a keyColumn of -1 means the table has no key column.
CTable::CTable(CDataSource* dataSource, std::string name, int32_t keyColumn, bool storesData)
    : m_serial(++g_lastSerial),
      m_name(std::move(name)),
      m_dataSource(dataSource),
      m_hasKey(keyColumn != -1),
      m_keyColumn(keyColumn),
      m_storesData(storesData) {}

CTable::~CTable() {
  try {
    Close();
  } catch (...) {
    // A view's failure while closing must not escape a destructor.
  }
  // A table that never counted as open may still have views; they must not
  // keep a pointer to it.
  while (!m_consumers.empty()) {
    // Takes the first view anew each time, since OnTableClose may remove views from the set;
    // erasing afterwards ends the loop even if it did not.
    CBaseTableRepresentation* consumer = *m_consumers.begin();
    try {
      consumer->OnTableClose(*this);
    } catch (...) {
    }
    m_consumers.erase(consumer);
  }
  UnlinkClone(this);
}

// Rebuilds the parallel type and dictionary arrays and the acronym map from scratch; when two
// columns share an acronym, the later index wins. Returns 0 and changes nothing once the table is
// open.
size_t CTable::SetColumns(const std::vector<CColumn>& columns) {
  // Views of an open table index its columns.
  if (IsOpen()) return 0;
  m_columns = columns;
  m_dictionaries.clear();
  m_types.clear();
  m_acronyms.clear();
  for (size_t i = 0; i < m_columns.size(); ++i) {
    m_dictionaries.push_back(m_columns[i].GetDictionary());
    m_types.push_back(m_columns[i].GetType());
    m_acronyms[m_columns[i].GetAcronym()] = static_cast<int32_t>(i);
  }
  m_txIdColumn = GetColumnIndex(kTxIdAcronym, -1);
  return m_columns.size();
}

bool CTable::HasColumns(const std::vector<CColumn>& columns) const { return m_columns == columns; }

uint32_t CTable::GetColumnType(size_t index) const {
  return index < m_types.size() ? m_types[index] : 0;
}

int32_t CTable::GetColumnDictionary(size_t index) const {
  return index < m_dictionaries.size() ? m_dictionaries[index] : 0;
}

CColumn CTable::GetColumn(size_t index) const {
  if (index >= m_columns.size())
    throw Win32::CException(L"KvDb2::CTable::GetColumn", kInvalidColumnIndex);
  return m_columns[index];
}

const CColumn& CTable::GetColumnRef(size_t index) const {
  if (index >= m_columns.size())
    throw Win32::CException(L"KvDb2::CTable::GetColumnRef", kInvalidColumnIndex);
  return m_columns[index];
}

CColumn CTable::FindColumn(const std::string& name) const {
  for (const CColumn& column : m_columns) {
    if (column.GetName() == name) return column;
  }
  throw Win32::CException(L"KvDb2::CTable::FindColumn", L"Column not found.");
}

int32_t CTable::GetColumnIndex(const std::string& acronym, int32_t value) const {
  auto it = m_acronyms.find(acronym);
  return it == m_acronyms.end() ? value : it->second;
}

bool CTable::IsOpen() const { return m_storesData ? m_rows != nullptr : m_openWithoutRows; }

void CTable::LinkClone(CTable* a, CTable* b) {
  if (!a || !b || a->m_linked) return;
  a->m_linked = b;
  b->m_linked = a;
}

void CTable::UnlinkClone(CTable* a) {
  if (!a || !a->m_linked) return;
  // The partner is cleared only when it still points back here.
  if (a->m_linked->m_linked == a) a->m_linked->m_linked = nullptr;
  a->m_linked = nullptr;
}

template <class Tell>
void CTable::TellConsumers(Tell tell) {
  if (m_consumers.empty()) return;
  // The snapshot lives on the stack for the usual handful of views, so a
  // change costs no heap allocation.
  constexpr size_t kOnStack = 8;
  CBaseTableRepresentation* onStack[kOnStack];
  std::vector<CBaseTableRepresentation*> onHeap;
  std::span<CBaseTableRepresentation*> snapshot;
  if (m_consumers.size() <= kOnStack) {
    std::copy(m_consumers.begin(), m_consumers.end(), onStack);
    snapshot = std::span(onStack, m_consumers.size());
  } else {
    onHeap.assign(m_consumers.begin(), m_consumers.end());
    snapshot = onHeap;
  }
  // A view may register or unregister others during its call. The copy is therefore checked
  // against the set again, so a view removed meanwhile is skipped and one added meanwhile waits
  // for the next change.
  for (CBaseTableRepresentation* consumer : snapshot) {
    if (m_consumers.count(consumer) != 0) tell(consumer);
  }
}

bool CTable::AnyConsumerReadsOldRow() const {
  return std::any_of(m_consumers.begin(), m_consumers.end(),
                     [](const CBaseTableRepresentation* consumer) { return consumer->ReadsOldRow(); });
}

bool CTable::Open() {
  // Returns false when the table is already open, so a second Open creates nothing anew.
  if (IsOpen()) return false;
  // A storing table without a key column needs column 0 to be of a key type, since CRowSet::AddRow
  // refuses rows whose field 0 is not.
  if (m_storesData) {
    // A keyed clone stores record ids in field 0, whatever its source's key.
    if (!m_hasKey && (m_types.empty() || !IsKeyType(static_cast<uint16_t>(m_types[0]))))
      throw Win32::CException(L"KvDb2::CTable::Open",
                              L"Unable to store data in table with invalid key type.");
    m_rows = std::make_unique<CRowSet>(this);
  } else {
    m_openWithoutRows = true;
  }
  if (m_hasKey) {
    m_changes = std::make_unique<CRowSet>(this);
    m_flags = std::make_unique<CRowSet>(this);
    // The trade board column is found here, from the columns set before Open.
    m_tradeBoardColumn = GetColumnIndex(kTradeBoardAcronym, -1);
  }
  if (m_dataSource) {
    m_dataSource->NotifyTableOpened(*this);
    std::set<CBaseTableRepresentation*> waiting;
    // Views that waited at the data source for this table join before the loop below, so they too
    // are told OnTableOpen.
    if (m_dataSource->TakeWaitingConsumers(*this, waiting))
      m_consumers.insert(waiting.begin(), waiting.end());
  }
  TellConsumers([this](CBaseTableRepresentation* consumer) { consumer->OnTableOpen(*this); });
  return IsOpen();
}

bool CTable::Close() {
  if (!IsOpen()) return false;

  // Each view is told once and removed after its call, whether or not it
  // unregistered itself or threw, so the loop always ends.
  std::exception_ptr failure;
  std::set<CBaseTableRepresentation*> told;
  while (!m_consumers.empty()) {
    CBaseTableRepresentation* next = nullptr;
    for (CBaseTableRepresentation* consumer : m_consumers) {
      if (told.count(consumer) == 0) {
        next = consumer;
        break;
      }
    }
    // Every view left was told already, having registered again during its own call; they are
    // dropped without being told again.
    if (!next) {
      m_consumers.clear();
      break;
    }
    told.insert(next);
    try {
      next->OnTableClose(*this);
    } catch (...) {
      // Only the first failure is kept, and it is rethrown once rows and links are released.
      if (!failure) failure = std::current_exception();
    }
    m_consumers.erase(next);
  }

  m_rows.reset();
  m_openWithoutRows = false;
  if (IsCloneSource()) {
    CTable* clone = m_linked;
    try {
      clone->Close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    UnlinkClone(this);
    if (m_dataSource) m_dataSource->removeTable(clone);
  }
  if (IsKeyedClone()) {
    // Record ids stay mapped across Close; only ClearRows forgets them.
    m_changes.reset();
    m_flags.reset();
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool CTable::ClearRows() {
  // Views are told only when a row set was cleared; a table that stores no data still returns
  // true.
  bool cleared = false;
  if (m_storesData && m_rows) cleared = m_rows->Clear();
  if (IsKeyedClone()) {
    if (m_changes) m_changes->Clear();
    if (m_flags) m_flags->Clear();
    // Ids are forgotten, so a key seen again gets a fresh record id.
    m_recordIds.clear();
  }
  if (cleared)
    TellConsumers([this](CBaseTableRepresentation* consumer) { consumer->OnTableCleared(*this); });
  // A clone source clears its clone too, even when it stores no rows itself.
  if (IsCloneSource()) m_linked->ClearRows();
  return m_storesData ? cleared : true;
}

void CTable::TrackMaxTxId(const CRow& row) {
  // The largest I_TXID is taken before the row is stored, so a row that the set refuses still
  // counts.
  if (m_txIdColumn < 0 || static_cast<size_t>(m_txIdColumn) >= row.GetFieldCount()) return;
  const uint32_t txId = row.GetField(static_cast<size_t>(m_txIdColumn)).ToUInt32();
  if (txId > m_maxTxId) m_maxTxId = txId;
}

bool CTable::InsertRow(const CRow& row, bool silent) {
  if (IsKeyedClone()) return InsertIntoClone(row, silent);
  TrackMaxTxId(row);
  if (m_storesData) {
    // A duplicate key or a row without a key returns false, and the linked table does not get the
    // row.
    if (!m_rows || !m_rows->AddRow(row)) return false;
    if (!silent)
      TellConsumers([&](CBaseTableRepresentation* consumer) { consumer->OnRowInserted(row, *this); });
  }
  // A table that stores no data tells no view but still forwards the row to its linked table; that
  // call's result is ignored.
  if (m_linked) m_linked->InsertRow(row, silent);
  return true;
}

bool CTable::InsertIntoClone(const CRow& row, bool silent) {
  if (!m_rows || !m_changes || !m_flags) return false;
  // The caller's row stays unchanged; the copy gets the record id in field 0.
  CRow copy(row);
  bool isNew = false;
  const int64_t found = GetRecordId(copy, &isNew);
  // kNoRecord results when there is no key column, when the key field is neither text nor VT_I4,
  // or when its text is empty.
  if (found == kNoRecord) return false;
  const uint32_t id = static_cast<uint32_t>(found);
  copy.SetField(0, CValue(id));

  // A known id whose record was deleted is stored afresh rather than lost.
  if (isNew || !m_rows->Find(id)) {
    if (!m_rows->AddRow(copy)) return false;
    // Rows are removed and then added, since AddRow refuses a key already present; a record stored
    // afresh starts with empty change and flag rows.
    const CRow fresh = RecordRow(m_columns.size(), id);
    m_changes->RemoveRow(fresh);
    m_flags->RemoveRow(fresh);
    m_changes->AddRow(fresh);
    m_flags->AddRow(fresh);
    if (!silent)
      TellConsumers([&](CBaseTableRepresentation* consumer) { consumer->OnRowInserted(copy, *this); });
    return true;
  }

  // old receives the stored row before the merge, so that each VT_R8 field can be compared with
  // its previous value.
  CRow old;
  CRow* stored = nullptr;
  if (!m_rows->UpdateRow(copy, &stored, &old)) return false;
  const CRow* changeRow = m_changes->Find(id);
  CRow change = changeRow ? *changeRow : RecordRow(m_columns.size(), id);
  CRow flags = RecordRow(m_columns.size(), id);
  for (size_t i = 1; i < m_columns.size(); ++i) {
    if (m_types[i] != VT_R8 || i >= copy.GetFieldCount()) continue;
    const CValue& now = copy.GetField(i);
    if (!now.HasValue()) continue;
    const bool hadValue = i < old.GetFieldCount() && old.GetField(i).HasValue();
    // Example: a stored 10.5 and an incoming 12.0 write change 1.5 and flag 1. A second 12.0
    // writes flag 0 and leaves change at 1.5, because change starts as a copy of the stored change
    // row.
    if (hadValue && now != old.GetField(i)) {
      change.SetField(i, CValue(now.ToDouble() - old.GetField(i).ToDouble()));
      flags.SetField(i, CValue(int32_t{1}));
    } else {
      flags.SetField(i, CValue(int32_t{0}));
    }
  }
  // Only carried columns are merged, so the others keep their flag and change.
  if (!m_flags->UpdateRow(flags, nullptr, nullptr)) m_flags->AddRow(flags);
  if (!m_changes->UpdateRow(change, nullptr, nullptr)) m_changes->AddRow(change);
  if (!silent)
    TellConsumers([&](CBaseTableRepresentation* consumer) {
      // Views get the merged stored row and the row as it was before the merge.
      consumer->OnRowUpdated(*stored, *this, &old);
    });
  return true;
}

bool CTable::UpdateRow(const CRow& row, const CRow** stored, CRow* old, bool silent) {
  // A keyed clone takes updates only through InsertRow; this call returns false for it.
  if (IsKeyedClone()) return false;
  if (!m_storesData) {
    // Without stored data, the incoming row is handed back as both the result and the old row, and
    // no view is told.
    if (stored) *stored = &row;
    if (old) *old = row;
    return true;
  }
  if (!m_rows) return false;
  TrackMaxTxId(row);
  CRow before;
  // Uses the caller's buffer for the old row if one is given; otherwise a local row only when some
  // view reads it; otherwise none, so the copy is skipped.
  CRow* const oldOut = old ? old : (!silent && AnyConsumerReadsOldRow() ? &before : nullptr);
  CRow* target = nullptr;
  if (!m_rows->UpdateRow(row, &target, oldOut)) return false;
  if (stored) *stored = target;
  if (!silent)
    TellConsumers([&](CBaseTableRepresentation* consumer) {
      consumer->OnRowUpdated(*target, *this, oldOut);
    });
  return true;
}

bool CTable::DeleteRow(const CRow& row, bool silent) {
  if (!m_storesData) return true;
  // Field 0 of the row is the key removed; for a keyed clone, that is the record id, not the
  // source key.
  if (!m_rows || !m_rows->RemoveRow(row)) return false;
  // The text key keeps its record id, so inserting it again stores the record afresh under the
  // same id.
  if (IsKeyedClone()) {
    // The record's change and flags go with it.
    if (m_changes) m_changes->RemoveRow(row);
    if (m_flags) m_flags->RemoveRow(row);
  }
  if (!silent)
    TellConsumers([&](CBaseTableRepresentation* consumer) { consumer->OnRowDeleted(row, *this); });
  return true;
}

bool CTable::Refresh() {
  const bool hadConsumers = !m_consumers.empty();
  if (hadConsumers && m_storesData)
    TellConsumers([this](CBaseTableRepresentation* consumer) { consumer->OnTableRefresh(*this); });
  if (IsCloneSource()) m_linked->Refresh();
  return hadConsumers;
}

bool CTable::NotifyColumnVisibility(uint32_t column) {
  // Each registered view and each waiting view is asked, even after one refuses; any refusal makes
  // the result false.
  if (column >= m_columns.size()) return false;
  bool result = true;
  TellConsumers([&](CBaseTableRepresentation* consumer) {
    if (!consumer->OnColumnVisibilityChanged(column, *this)) result = false;
  });
  std::set<CBaseTableRepresentation*> waiting;
  if (m_dataSource && m_dataSource->GetWaitingConsumers(*this, waiting)) {
    for (CBaseTableRepresentation* consumer : waiting) {
      if (!consumer->OnColumnVisibilityChanged(column, *this)) result = false;
    }
  }
  return result;
}

const CRowSet& CTable::StoredRows(const wchar_t* where) const {
  if (!m_storesData || !m_rows) throw Win32::CException(where, kNoStoredData);
  return *m_rows;
}

size_t CTable::GetRowCount() const { return m_rows ? m_rows->GetRowCount() : 0; }

const CRow& CTable::FindRowConst(const CValue& key) const {
  return StoredRows(L"KvDb2::CTable::FindRowConst").FindRowConst(key);
}

void CTable::GetRow(CRow& row, const CValue& key) const {
  row = StoredRows(L"KvDb2::CTable::GetRow").FindRowConst(key);
}

const CValue& CTable::GetField(int64_t key, size_t index) const {
  return StoredRows(L"KvDb2::CTable::GetField").FindRowConst(CValue(key)).GetField(index);
}

const CValue& CTable::GetField(int64_t key, const std::string& acronym) const {
  return StoredRows(L"KvDb2::CTable::GetField").FindRowConst(CValue(key)).GetField(*this, acronym);
}

bool CTable::FindRowByFilter(CRow& row, const CTableFilter& filter) const {
  return m_rows && m_rows->FindRowByFilter(row, filter);
}

bool CTable::GetDistinctValues(uint32_t column, std::set<int32_t>& values) const {
  // Adds to the caller's set without clearing it; rows too short for the column are skipped.
  if (!m_rows || column >= m_columns.size()) return false;
  for (const auto& [key, row] : m_rows->GetRows()) {
    if (column < row.GetFieldCount()) values.insert(row.GetField(column).ToInt32());
  }
  return true;
}

bool CTable::LookupDictionary(uint32_t column, CValue& value) const {
  const int32_t dictionary = GetColumnDictionary(column);
  // Dictionary 0 means none; a table without a resolver never finds a value.
  return m_resolver && dictionary != 0 && m_resolver->Lookup(dictionary, value);
}

bool CTable::LookupDictionaryReverse(uint32_t column, CValue& value) const {
  const int32_t dictionary = GetColumnDictionary(column);
  return m_resolver && dictionary != 0 && m_resolver->LookupReverse(dictionary, value);
}

// The key text comes from the key column, and the board text from the TRADEBOARD column when there
// is one; both are converted from code page 1251. Example: key ABC on board X first gets id n; ABC
// with no board then returns n; ABC on board Y gets the next id.
int64_t CTable::GetRecordId(const CRow& row, bool* isNew) {
  if (isNew) *isNew = false;
  if (m_keyColumn < 0 || static_cast<size_t>(m_keyColumn) >= row.GetFieldCount()) return kNoRecord;
  const CValue& keyField = row.GetField(static_cast<size_t>(m_keyColumn));
  if (keyField.GetType() != VT_BSTR && keyField.GetType() != VT_I4) return kNoRecord;
  const std::wstring keyText = Platform::Cp1251ToWide(keyField.ToText());
  if (keyText.empty()) return kNoRecord;
  std::wstring boardText;
  if (m_tradeBoardColumn >= 0 && static_cast<size_t>(m_tradeBoardColumn) < row.GetFieldCount())
    boardText = Platform::Cp1251ToWide(row.GetField(static_cast<size_t>(m_tradeBoardColumn)).ToText());

  auto known = m_recordIds.find(keyText);
  if (known != m_recordIds.end()) {
    // An empty board takes the key's first id in board order, which is the empty board's own id
    // when one is stored.
    if (boardText.empty()) return known->second.begin()->second;
    auto board = known->second.find(boardText);
    if (board != known->second.end()) return board->second;
  }
  const uint32_t id = m_nextRecordId++;
  // An unknown pair gets the next id, and the counter only grows.
  m_recordIds[keyText][boardText] = id;
  if (isNew) *isNew = true;
  return id;
}

int64_t CTable::FindRecordId(const CRow& row) const {
  if (m_keyColumn < 0 || static_cast<size_t>(m_keyColumn) >= row.GetFieldCount()) return kNoRecord;
  const CValue& keyField = row.GetField(static_cast<size_t>(m_keyColumn));
  if (keyField.GetType() != VT_BSTR) return kNoRecord;
  auto known = m_recordIds.find(Platform::Cp1251ToWide(keyField.ToText()));
  if (known == m_recordIds.end()) return kNoRecord;
  std::wstring boardText;
  if (m_tradeBoardColumn >= 0 && static_cast<size_t>(m_tradeBoardColumn) < row.GetFieldCount())
    boardText = Platform::Cp1251ToWide(row.GetField(static_cast<size_t>(m_tradeBoardColumn)).ToText());
  if (boardText.empty()) return known->second.begin()->second;
  auto board = known->second.find(boardText);
  return board == known->second.end() ? kNoRecord : board->second;
}

int64_t CTable::FindRecordIdByText(const std::string& keyText, const std::string& boardText) const {
  auto known = m_recordIds.find(Platform::Cp1251ToWide(keyText));
  if (known == m_recordIds.end()) return kNoRecord;
  // Without a trade board column, the board is ignored and the empty-board id is looked up; an
  // empty board does not fall back to the key's first id.
  const std::wstring board =
      m_tradeBoardColumn >= 0 ? Platform::Cp1251ToWide(boardText) : std::wstring();
  auto found = known->second.find(board);
  return found == known->second.end() ? kNoRecord : found->second;
}

bool CTable::MergeStoredFields(CRow& row) const {
  if (!IsKeyedClone() || !m_rows) return false;
  const int64_t id = FindRecordId(row);
  if (id == kNoRecord) return false;
  const CRow* stored = m_rows->Find(id);
  if (!stored) return false;
  const size_t count = std::min(row.GetFieldCount(), stored->GetFieldCount());
  // Fills the empty fields from index 2 on with the stored values; fields 0 and 1 are left as they
  // are.
  for (size_t i = 2; i < count; ++i) {
    if (row.GetField(i).IsEmpty()) row.GetField(i) = stored->GetField(i);
  }
  return true;
}

void CTable::GetFieldChange(CValue& value, int64_t recordId, uint32_t column, CValue* flag) const {
  // The outputs are emptied first, so each early return leaves them empty.
  if (flag) *flag = CValue();
  value = CValue();
  if (!IsKeyedClone() || !m_changes || !m_flags || column == 0 || column >= m_columns.size() ||
      !IsChangeTracked(m_types[column]))
    return;
  const CRow* change = m_changes->Find(recordId);
  const CRow* flags = m_flags->Find(recordId);
  // A deleted record reports no change, since DeleteRow removes its change row as well.
  if (!change || !flags || !m_rows->Find(recordId)) return;
  if (flag && column < flags->GetFieldCount()) *flag = flags->GetField(column);
  if (column < change->GetFieldCount()) value = change->GetField(column);
}

void CTable::AddConsumer(CBaseTableRepresentation* consumer) {
  if (consumer) m_consumers.insert(consumer);
}

void CTable::RemoveConsumer(CBaseTableRepresentation* consumer) { m_consumers.erase(consumer); }

bool CTable::HasConsumer(CBaseTableRepresentation* consumer) const {
  return m_consumers.count(consumer) != 0;
}

bool CTable::AddWaitingConsumer(CBaseTableRepresentation* consumer, const std::string& name) {
  return m_dataSource && m_dataSource->AddWaitingConsumer(consumer, name);
}

void CTable::RemoveWaitingConsumer(CBaseTableRepresentation* consumer, const std::string& name) {
  if (m_dataSource) m_dataSource->RemoveWaitingConsumer(consumer, name);
}

// These requests go to the data source and do not touch the rows here; each returns false when
// there is no data source.
bool CTable::RequestClear() { return m_dataSource && m_dataSource->ClearTable(*this); }

bool CTable::RequestInsertRow(const CRow& row) {
  return m_dataSource && m_dataSource->InsertRow(*this, row);
}

bool CTable::RequestUpdateRow(const CRow& row) {
  return m_dataSource && m_dataSource->UpdateRow(*this, row);
}

bool CTable::RequestDeleteRow(const CRow& row) {
  return m_dataSource && m_dataSource->DeleteRow(*this, row);
}

bool CTable::RequestDeleteRowByKey(int64_t key) {
  CRow row(1);
  row.SetField(0, CValue(key));
  return RequestDeleteRow(row);
}

}  // namespace KvDb2

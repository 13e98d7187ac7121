/*
 * Owns every table in a map keyed by name, so each name has at most one table and tables enumerate
 * in name order. Tables are created or cloned into that map and removed from it, and each removal
 * takes the entry out before deleting the table. The Apply methods first change a table and only
 * on success report the change to the one listener. Every report passes through Shielded, which
 * does nothing without a listener and swallows what the listener throws. Views waiting for a table
 * are parked in sets keyed by table name.
 */
#include "tabledb/DataSource.h"

#include <exception>

#include "foundation/Exception.h"
#include "platform/CodePage1251.h"

namespace KvDb2 {

namespace {

const char kCloneSuffix[] = "*";

// Builds a wide-text exception message, converting the code-page-1251 table name to wide text
// between the two literals.
std::wstring WithName(const wchar_t* before, const std::string& name, const wchar_t* after) {
  return before + Platform::Cp1251ToWide(name) + after;
}

}  // namespace

CDataSource::CDataSource(CDataSourceListener* listener) : m_listener(listener) {}

CDataSource::~CDataSource() {
  try {
    RemoveAllTables();
  } catch (...) {
    // Views' failures while their tables close must not escape a destructor.
  }
}

CTable* CDataSource::CreateTable(const std::string& name, const std::vector<CColumn>& columns,
                                 bool notify, bool reuse, bool storesData) {
  // With reuse the existing object is kept, only closed and given new columns, so pointers to it
  // stay valid. Without reuse a duplicate name makes addTable throw.
  CTable* table = reuse ? GetTable(name) : nullptr;
  if (table) {
    table->Close();
  } else {
    // A plain table has no key column, hence -1.
    table = addTable(std::make_unique<CTable>(this, name, -1, storesData));
  }
  table->SetColumns(columns);
  if (notify) NotifyTableCreated(*table);
  return table;
}

CTable* CDataSource::CloneTable(CTable& source, int32_t keyColumn) {
  // The key column must lie in [0, column count); with 3 columns, 0 to 2 pass and 3 throws.
  if (keyColumn < 0 || static_cast<size_t>(keyColumn) >= source.GetColumnCount())
    throw Win32::CException(L"KvDb2::CDataSource::CloneTable", L"Invalid key column index.");
  CTable* clone =
      addTable(std::make_unique<CTable>(this, source.GetName() + kCloneSuffix, keyColumn, true));
  try {
    clone->SetColumns(source.GetColumns());
    clone->Open();
  } catch (...) {
    // The clone is still the map's entry for its name, so removeTable finds and deletes it.
    removeTable(clone);
    throw;
  }
  // Linked and announced only once Open has succeeded.
  CTable::LinkClone(&source, clone);
  NotifyTableCreated(*clone);
  return clone;
}

CTable* CDataSource::addTable(std::unique_ptr<CTable> table) {
  const std::string name = table->GetName();
  // A placeholder is inserted only when the name is new. On a duplicate the existing table is
  // untouched, and the incoming table is deleted with its parameter when the throw leaves.
  auto [it, added] = m_schema.try_emplace(name, nullptr);
  if (!added)
    throw Win32::CException(L"KvDb2::CDataSource::addTable",
                            WithName(L"Failed to add new table ", name, L" to schema"));
  it->second = std::move(table);
  return it->second.get();
}

bool CDataSource::removeTable(CTable* table) {
  if (!table) return false;
  auto it = m_schema.find(table->GetName());
  // A different object registered under the same name is left alone and false returned.
  if (it == m_schema.end() || it->second.get() != table) return false;
  // Out of the schema before it is deleted: its close may remove its clone.
  std::unique_ptr<CTable> owned = std::move(it->second);
  m_schema.erase(it);
  owned.reset();
  return true;
}

CTable& CDataSource::FindTable(const std::string& name) const {
  CTable* table = GetTable(name);
  if (!table)
    throw Win32::CException(L"KvDb2::CDataSource::FindTable",
                            WithName(L"Failed to find table ", name, L" in schema"));
  return *table;
}

CTable* CDataSource::GetTable(const std::string& name) const {
  auto it = m_schema.find(name);
  return it == m_schema.end() ? nullptr : it->second.get();
}

bool CDataSource::RemoveAllTables() {
  // A source table's close removes its clone, so each name is looked up
  // again rather than walked with an iterator that may go stale.
  std::vector<std::string> names;
  for (const auto& entry : m_schema) names.push_back(entry.first);
  // Only the first failure is kept to rethrow; later ones are dropped.
  std::exception_ptr failure;
  for (const std::string& name : names) {
    auto it = m_schema.find(name);
    if (it == m_schema.end()) continue;
    try {
      it->second->Close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    // Looked up again because Close may have erased this entry.
    it = m_schema.find(name);
    if (it == m_schema.end()) continue;
    std::unique_ptr<CTable> owned = std::move(it->second);
    m_schema.erase(it);
    owned.reset();
  }
  // Entries not in the name snapshot, such as ones added while closing, are deleted here without
  // being closed.
  m_schema.clear();
  if (failure) std::rethrow_exception(failure);
  return true;
}

std::vector<CTable*> CDataSource::EnumTables() const {
  std::vector<CTable*> tables;
  for (const auto& entry : m_schema) tables.push_back(entry.second.get());
  return tables;
}

bool CDataSource::AddWaitingConsumer(CBaseTableRepresentation* consumer, const std::string& name) {
  // A consumer already waiting for the name is not added twice; this always returns true.
  m_waiting[name].insert(consumer);
  return true;
}

void CDataSource::RemoveWaitingConsumer(CBaseTableRepresentation* consumer,
                                        const std::string& name) {
  auto it = m_waiting.find(name);
  if (it == m_waiting.end()) return;
  it->second.erase(consumer);
  // An emptied set is erased, so a name present in the map always has waiters.
  if (it->second.empty()) m_waiting.erase(it);
}

bool CDataSource::TakeWaitingConsumers(const CTable& table, WaitingSet& consumers) {
  auto it = m_waiting.find(table.GetName());
  if (it == m_waiting.end()) return false;
  // Taking empties the entry, so each parked view is handed out once; GetWaitingConsumers copies
  // and leaves them parked.
  consumers = std::move(it->second);
  m_waiting.erase(it);
  return true;
}

bool CDataSource::GetWaitingConsumers(const CTable& table, WaitingSet& consumers) const {
  auto it = m_waiting.find(table.GetName());
  if (it == m_waiting.end()) return false;
  consumers = it->second;
  return true;
}

bool CDataSource::ApplyInsert(CTable& table, const CRow& row, bool silent, bool notify) {
  if (!table.InsertRow(row, silent)) return false;
  if (notify) NotifyRowInserted(table, row);
  return true;
}

bool CDataSource::ApplyUpdate(CTable& table, const CRow& row, bool silent, bool notify) {
  const CRow* stored = nullptr;
  // The old row is copied only for a listener, which is handed it.
  CRow old;
  // The old row is filled only when someone will hear of it; otherwise an empty row is passed, and
  // Shielded returns early anyway.
  CRow* const oldOut = notify && m_listener ? &old : nullptr;
  if (!table.UpdateRow(row, &stored, oldOut, silent)) return false;
  // Relies on UpdateRow setting stored whenever it returns true.
  if (notify) NotifyRowUpdated(table, *stored, old);
  return true;
}

bool CDataSource::ApplyWrite(CTable& table, const CRow& row, bool silent, bool insertFirst) {
  // When the first attempt returns false the other is tried; both always notify.
  if (insertFirst)
    return ApplyInsert(table, row, silent, true) || ApplyUpdate(table, row, silent, true);
  return ApplyUpdate(table, row, silent, true) || ApplyInsert(table, row, silent, true);
}

bool CDataSource::ApplyDelete(CTable& table, const CRow& row, bool silent, bool notify) {
  // A table that stores no rows has nothing to delete: only listeners hear of it, and it always
  // succeeds.
  if (!table.StoresData()) {
    if (notify) {
      // Listeners read the deleted row by column; a one-field key row is
      // widened to the table so they never read past its end.
      if (row.GetFieldCount() < table.GetColumnCount()) {
        CRow wide(row);
        wide.Resize(table.GetColumnCount());
        NotifyRowDeleted(table, wide);
      } else {
        NotifyRowDeleted(table, row);
      }
    }
    return true;
  }
  // Silent and unnotified deletes skip the lookup and hand the request row straight to the table.
  if (silent && !notify) return table.DeleteRow(row, silent);

  int64_t key = 0;
  const CRowSet* rows = table.GetRowSet();
  // A row without a key, or with a key not in the set, deletes nothing and returns false.
  const CRow* stored = rows && row.GetKey(key) ? rows->Find(key) : nullptr;
  if (!stored) return false;
  // Copied before the delete so listeners get the full stored fields, not the request row.
  const CRow copy(*stored);
  if (!table.DeleteRow(copy, silent)) return false;
  if (notify) NotifyRowDeleted(table, copy);
  return true;
}

bool CDataSource::ApplyClear(CTable& table) {
  // A failed clear sends no notice.
  if (!table.ClearRows()) return false;
  NotifyTableCleared(table);
  return true;
}

// Refreshing notifies nobody here.
bool CDataSource::RefreshTable(CTable& table) { return table.Refresh(); }

template <class Call>
void CDataSource::Shielded(Call call) {
  if (!m_listener) return;
  try {
    call(*m_listener);
  } catch (...) {
    // The listener's trouble is its own: the change stands.
  }
}

void CDataSource::NotifyOpened() {
  Shielded([](CDataSourceListener& listener) { listener.OnOpened(); });
}

void CDataSource::NotifyClosed() {
  Shielded([](CDataSourceListener& listener) { listener.OnClosed(); });
}

void CDataSource::NotifyTableCreated(CTable& table) {
  Shielded([&](CDataSourceListener& listener) { listener.OnTableCreated(table); });
}

void CDataSource::NotifyTableOpened(CTable& table) {
  Shielded([&](CDataSourceListener& listener) { listener.OnTableOpened(table); });
}

void CDataSource::NotifyTableCleared(CTable& table) {
  Shielded([&](CDataSourceListener& listener) { listener.OnTableCleared(table); });
}

void CDataSource::NotifyRowInserted(CTable& table, const CRow& row) {
  Shielded([&](CDataSourceListener& listener) { listener.OnRowInserted(table, row); });
}

void CDataSource::NotifyRowUpdated(CTable& table, const CRow& stored, const CRow& old) {
  Shielded([&](CDataSourceListener& listener) { listener.OnRowUpdated(table, stored, old); });
}

void CDataSource::NotifyRowDeleted(CTable& table, const CRow& row) {
  Shielded([&](CDataSourceListener& listener) { listener.OnRowDeleted(table, row); });
}

}  // namespace KvDb2

/*
 * Keeps each row twice: it is owned by an ordered map whose nodes come from the set's pool, and it
 * is reachable through a hash index of pointers to the map's entries. AddRow and RemoveRow change
 * both together. Lookups by key go through the index, and scans in key order go through the map.
 */
#include "tabledb/RowSet.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "tabledb/TableFilter.h"

namespace KvDb2 {

CRowSet::CRowSet(CTable* owner) : m_owner(owner), m_rows(Rows::allocator_type(&m_nodes)) {}

bool CRowSet::Clear() {
  m_index.Clear();
  m_rows.clear();
  // Trim frees chunks only when no node is taken, which holds once the map is empty.
  m_nodes.Trim();
  return true;
}

bool CRowSet::AddRow(const CRow& row) {
  int64_t key = 0;
  if (!row.GetKey(key)) return false;
  const auto [it, added] = m_rows.try_emplace(key, row);
  if (!added) return false;
  try {
    // The entry's address stays valid in a std::map until it is erased; if the index fails to
    // grow, the entry is erased again so that map and index agree.
    m_index.Add(&*it);
  } catch (...) {
    m_rows.erase(it);
    throw;
  }
  return true;
}

bool CRowSet::UpdateRow(const CRow& row, CRow** stored, CRow* old) {
  int64_t key = 0;
  if (!row.GetKey(key)) return false;
  CRow* const found = Find(key);
  if (!found) return false;
  CRow& target = *found;

  // Checked first so that a failed merge leaves the stored row whole.
  for (size_t i = target.GetFieldCount(); i < row.GetFieldCount(); ++i) {
    if (!row.GetField(i).IsEmpty())
      throw Win32::CException(L"KvDb2::CRow::SetField", L"Invalid set field index.");
  }

  if (old) *old = target;
  const size_t count = std::min(row.GetFieldCount(), target.GetFieldCount());
  // Starts at 1 because field 0 is the map key, and changing it would part the row from its entry.
  for (size_t i = 1; i < count; ++i) {
    const CValue& field = row.GetField(i);
    if (!field.IsEmpty()) target.GetField(i) = field;
  }
  if (stored) *stored = &target;
  return true;
}

bool CRowSet::RemoveRow(const CRow& row) {
  int64_t key = 0;
  if (!row.GetKey(key)) return false;
  // The index goes first, since its probe reads keys through the entry that the map is about to
  // free.
  m_index.Erase(key);
  return m_rows.erase(key) != 0;
}

CRow& CRowSet::FindRow(const CValue& key) {
  CRow* found = Find(key.ToInt64());
  if (!found) throw Win32::CException(L"KvDb2::CRowSet::FindRow", L"Key not found in RowSet");
  return *found;
}

const CRow& CRowSet::FindRowConst(const CValue& key) const {
  const CRow* found = Find(key.ToInt64());
  if (!found) throw Win32::CException(L"KvDb2::CRowSet::FindRowConst", L"Key not found in RowSet");
  return *found;
}

CRow* CRowSet::Find(int64_t key) {
  CRowKeyIndex::Entry* entry = m_index.Find(key);
  return entry ? &entry->second : nullptr;
}

const CRow* CRowSet::Find(int64_t key) const {
  const CRowKeyIndex::Entry* entry = m_index.Find(key);
  return entry ? &entry->second : nullptr;
}

bool CRowSet::FindRowByFilter(CRow& row, const CTableFilter& filter) const {
  for (const auto& [key, stored] : m_rows) {
    if (filter.Matches(stored)) {
      row = stored;
      return true;
    }
  }
  return false;
}

}  // namespace KvDb2

#include "tabledb/RowSet.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "tabledb/TableFilter.h"

namespace KvDb2 {

CRowSet::CRowSet(CTable* owner) : m_owner(owner) {}

bool CRowSet::Clear() {
  m_rows.clear();
  return true;
}

bool CRowSet::AddRow(const CRow& row) {
  int64_t key = 0;
  if (!row.GetKey(key)) return false;
  return m_rows.try_emplace(key, row).second;
}

bool CRowSet::UpdateRow(const CRow& row, CRow** stored, CRow* old) {
  int64_t key = 0;
  if (!row.GetKey(key)) return false;
  auto it = m_rows.find(key);
  if (it == m_rows.end()) return false;
  CRow& target = it->second;

  // Checked first so that a failed merge leaves the stored row whole.
  for (size_t i = target.GetFieldCount(); i < row.GetFieldCount(); ++i) {
    if (!row.GetField(i).IsEmpty())
      throw Win32::CException(L"KvDb2::CRow::SetField", L"Invalid set field index.");
  }

  if (old) *old = target;
  const size_t count = std::min(row.GetFieldCount(), target.GetFieldCount());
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
  return m_rows.erase(key) != 0;
}

CRow& CRowSet::FindRow(const CValue& key) {
  auto it = m_rows.find(key.ToInt64());
  if (it == m_rows.end())
    throw Win32::CException(L"KvDb2::CRowSet::FindRow", L"Key not found in RowSet");
  return it->second;
}

const CRow& CRowSet::FindRowConst(const CValue& key) const {
  auto it = m_rows.find(key.ToInt64());
  if (it == m_rows.end())
    throw Win32::CException(L"KvDb2::CRowSet::FindRowConst", L"Key not found in RowSet");
  return it->second;
}

CRow* CRowSet::Find(int64_t key) {
  auto it = m_rows.find(key);
  return it == m_rows.end() ? nullptr : &it->second;
}

const CRow* CRowSet::Find(int64_t key) const {
  auto it = m_rows.find(key);
  return it == m_rows.end() ? nullptr : &it->second;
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

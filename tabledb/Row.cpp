/*
 * Holds a row as a vector of values, one per column. Index accessors throw a Win32::CException
 * past the end. Acronym accessors first find the column through the table's GetColumnIndex and
 * then check it against the row's own length. GetKey reads only field 0.
 */
#include "tabledb/Row.h"

#include "foundation/Exception.h"
#include "tabledb/Column.h"
#include "tabledb/RowSet.h"
#include "tabledb/Table.h"

namespace KvDb2 {

CRow::CRow(size_t count) : m_fields(count) {}

CRow::CRow(const CTable& table) : m_fields(table.GetColumnCount()) {}

// A row set without an owner table gives a row with no fields.
CRow::CRow(const CRowSet& rowSet)
    : m_fields(rowSet.GetTable() ? rowSet.GetTable()->GetColumnCount() : 0) {}

void CRow::Resize(size_t count) { m_fields.resize(count); }

size_t CRow::ClearFields() {
  for (CValue& field : m_fields) field.Clear();
  return m_fields.size();
}

CValue& CRow::GetField(size_t index) {
  if (index >= m_fields.size())
    throw Win32::CException(L"KvDb2::CRow::GetField", L"Invalid get field index.");
  return m_fields[index];
}

const CValue& CRow::GetField(size_t index) const {
  // Reuses the checked non-const lookup; nothing is written through the cast.
  return const_cast<CRow*>(this)->GetField(index);
}

CValue& CRow::GetField(const CTable& table, const std::string& acronym) {
  const int32_t index = table.GetColumnIndex(acronym, -1);
  // The table may know the acronym while this row is shorter than its column list; that also
  // throws.
  if (index < 0 || static_cast<size_t>(index) >= m_fields.size())
    throw Win32::CException(L"KvDb2::CRow::GetField", L"Invalid get field acronym.");
  return m_fields[static_cast<size_t>(index)];
}

const CValue& CRow::GetField(const CTable& table, const std::string& acronym) const {
  return const_cast<CRow*>(this)->GetField(table, acronym);
}

const CValue* CRow::FindField(const CTable& table, const std::string& acronym) const {
  const int32_t index = table.GetColumnIndex(acronym, -1);
  if (index < 0 || static_cast<size_t>(index) >= m_fields.size()) return nullptr;
  return &m_fields[static_cast<size_t>(index)];
}

CValue CRow::GetFieldOr(const CTable& table, const std::string& acronym,
                        const CValue& value) const {
  const CValue* field = FindField(table, acronym);
  return field != nullptr ? *field : value;
}

void CRow::SetField(size_t index, const CValue& value) {
  if (index >= m_fields.size())
    throw Win32::CException(L"KvDb2::CRow::SetField", L"Invalid set field index.");
  m_fields[index] = value;
}

// An acronym the table knows but whose index lies past this row's end throws from SetField instead
// of returning false.
bool CRow::SetFieldByAcronym(const CTable& table, const std::string& acronym,
                             const CValue& value) {
  const int32_t index = table.GetColumnIndex(acronym, -1);
  if (index < 0) return false;
  SetField(static_cast<size_t>(index), value);
  return true;
}

bool CRow::GetKey(int64_t& key) const {
  // A row with no fields, or whose field 0 is not a key type, yields no key and leaves key as it
  // was.
  if (m_fields.empty() || !IsKeyType(m_fields[0].GetType())) return false;
  key = m_fields[0].ToInt64();
  return true;
}

}  // namespace KvDb2

#pragma once
// One record of a table: its fields in column order, field 0 holding the key.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace KvDb2 {

class CTable;
class CRowSet;

class CRow {
 public:
  CRow() = default;
  explicit CRow(size_t count);
  // One empty field per column of the table (of the row set's owner table).
  explicit CRow(const CTable& table);
  explicit CRow(const CRowSet& rowSet);

  void Resize(size_t count);
  // Clears every field's payload, keeping its tag; returns the field count.
  size_t ClearFields();
  size_t GetFieldCount() const { return m_fields.size(); }

  CValue& GetField(size_t index);
  const CValue& GetField(size_t index) const;
  CValue& GetField(const CTable& table, const std::string& acronym);
  const CValue& GetField(const CTable& table, const std::string& acronym) const;
  // The field of the acronym; null when the table lacks the acronym or the
  // row is too short for it.
  const CValue* FindField(const CTable& table, const std::string& acronym) const;
  // A copy of the field, or of the default where FindField finds none.
  CValue GetFieldOr(const CTable& table, const std::string& acronym, const CValue& value) const;

  void SetField(size_t index, const CValue& value);
  // False when the table does not know the acronym.
  bool SetFieldByAcronym(const CTable& table, const std::string& acronym, const CValue& value);

  // The key of a stored row: field 0 when the row has one tagged as a key
  // type. A row without such a field has no key and is refused, so it can
  // never reach the row of key 0.
  bool GetKey(int64_t& key) const;

 private:
  std::vector<CValue> m_fields;
};

}  // namespace KvDb2

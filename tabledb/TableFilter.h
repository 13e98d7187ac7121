#pragma once
// Decides whether a row belongs to a view: per column a set of accepted
// values and a negation, combined all-of (mode 0) or any-of (mode 1).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace KvDb2 {

class CRow;
class CTable;

struct CFilterEntry {
  bool IsNot = false;
  // Key values (column 0) are kept as 64-bit integers, every other column's
  // as text, so one set never mixes tags and keeps a strict order.
  std::set<CValue> values;
};

class CTableFilter {
 public:
  using ValueMap = std::map<uint32_t, CFilterEntry>;

  explicit CTableFilter(bool mode = false) : m_mode(mode) {}
  CTableFilter(const CTableFilter&) = default;
  CTableFilter& operator=(const CTableFilter&) = default;
  virtual ~CTableFilter() = default;

  bool GetMode() const { return m_mode; }
  bool IsEmpty() const { return m_entries.empty(); }
  bool HasFilter(uint32_t column) const { return m_entries.count(column) != 0; }

  void SetFilterValueByIndex(uint32_t column, const CValue& value);
  void SetFilterValue(const CTable& table, const std::string& acronym, const CValue& value);
  // The entry stays, possibly empty, and then refuses every row (IsNot false).
  void DelFilterValueByIndex(uint32_t column, const CValue& value);
  void DelFilterValue(const CTable& table, const std::string& acronym, const CValue& value);
  void ClearFilterByIndex(uint32_t column);
  void ClearFilter(const CTable& table, const std::string& acronym);
  bool Get_IsNotByIndex(uint32_t column) const;
  bool Get_IsNot(const CTable& table, const std::string& acronym) const;
  // Nothing happens for a column without an entry.
  void Set_IsNotByIndex(uint32_t column, bool isNot);
  void Set_IsNot(const CTable& table, const std::string& acronym, bool isNot);

  // Appends the entry's values as texts in set order; returns the size.
  size_t GetFilterValues(uint32_t column, std::vector<CValue>& values) const;
  void ClearAll() { m_entries.clear(); }
  void GetValueMap(ValueMap& entries) const { entries = m_entries; }
  void SetValueMap(const ValueMap& entries);

  bool Matches(const CRow& row) const;

 private:
  static CValue StoredForm(uint32_t column, const CValue& value);

  ValueMap m_entries;
  bool m_mode;
};

}  // namespace KvDb2

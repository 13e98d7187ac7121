#pragma once
// The stored rows of one table, ordered by their 64-bit key and found by it
// through a hash index.

#include <cstdint>
#include <map>

#include "tabledb/Properties.h"
#include "tabledb/Row.h"
#include "tabledb/RowKeyIndex.h"
#include "tabledb/RowNodePool.h"

namespace KvDb2 {

class CTable;
class CTableFilter;

class CRowSet {
 public:
  using Rows = std::map<int64_t, CRow, std::less<int64_t>, CRowNodeAllocator<std::pair<const int64_t, CRow>>>;

  explicit CRowSet(CTable* owner);
  // The index points into this set's own map.
  CRowSet(const CRowSet&) = delete;
  CRowSet& operator=(const CRowSet&) = delete;
  virtual ~CRowSet() = default;

  CTable* GetTable() const { return m_owner; }
  CProperties& GetProperties() { return m_properties; }
  size_t GetRowCount() const { return m_rows.size(); }
  const Rows& GetRows() const { return m_rows; }

  bool Clear();
  // Stores a copy under its key; false when the row has no key or the key is
  // stored already.
  bool AddRow(const CRow& row);
  // Merges the row's non-empty fields from 1 on into the stored row of its
  // key (null overwrites; field 0 is never assigned). A row carrying a value
  // past the stored row's end throws before any field changes. False when
  // the row has no key or the key is not stored.
  bool UpdateRow(const CRow& row, CRow** stored, CRow* old);
  bool RemoveRow(const CRow& row);

  // The stored row whose key is the value's 64-bit integer; absent throws.
  CRow& FindRow(const CValue& key);
  const CRow& FindRowConst(const CValue& key) const;
  // The stored row or null, for callers that test rather than catch.
  CRow* Find(int64_t key);
  const CRow* Find(int64_t key) const;

  // Copies the first row in key order that the filter accepts.
  bool FindRowByFilter(CRow& row, const CTableFilter& filter) const;

 private:
  CProperties m_properties;
  CTable* m_owner;
  CRowNodePool m_nodes;  // before the map, which gives its nodes back to it
  Rows m_rows;
  CRowKeyIndex m_index;
};

}  // namespace KvDb2

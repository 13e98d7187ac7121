#pragma once
// Keeps one table-backed dictionary of the look-up registry in step with its
// table: inserted and updated rows add their key and display text, deleted
// rows remove their key, a cleared table empties the dictionary.

#include <cstdint>
#include <map>
#include <string>

#include "controller/Consumer.h"
#include "foundation/Value.h"

class CLookupRegistry;

class CTableLookupSource : public CConsumer {
 public:
  // Subscribes to the table. filterColumn -1 takes every row; otherwise only
  // rows whose filter column equals the filter value.
  CTableLookupSource(CConsumerRegistry* consumers, CLookupRegistry& lookups, uint32_t id,
                     const std::string& tableName, int32_t keyColumn, int32_t displayColumn,
                     int32_t filterColumn, const CValue& filterValue);
  ~CTableLookupSource() override;

  uint32_t GetId() const { return m_id; }

  void OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow& sourceRow,
                     bool updated) override;
  void OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row) override;
  void OnTableCleared(KvDb2::CTable& table) override;

 private:
  CLookupRegistry& m_lookups;
  uint32_t m_id;
  int32_t m_keyColumn;
  int32_t m_displayColumn;
  int32_t m_filterColumn;
  CValue m_filterValue;
  // Row key (field 0) -> the dictionary key it added: a delete of a table that
  // stores no data carries the row key alone, and still removes its entry.
  std::map<int64_t, CValue> m_rowKeys;
};

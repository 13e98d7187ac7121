#include "controller/TableLookupSource.h"

#include "controller/LookupRegistry.h"
#include "tabledb/Row.h"

namespace {

bool HasColumn(const KvDb2::CRow& row, int32_t column) {
  return column >= 0 && static_cast<size_t>(column) < row.GetFieldCount();
}

}  // namespace

CTableLookupSource::CTableLookupSource(CConsumerRegistry* consumers, CLookupRegistry& lookups,
                                       uint32_t id, const std::string& tableName,
                                       int32_t keyColumn, int32_t displayColumn,
                                       int32_t filterColumn, const CValue& filterValue)
    : CConsumer(consumers),
      m_lookups(lookups),
      m_id(id),
      m_keyColumn(keyColumn),
      m_displayColumn(displayColumn),
      m_filterColumn(filterColumn),
      m_filterValue(filterValue) {
  Subscribe(tableName);
}

CTableLookupSource::~CTableLookupSource() = default;

void CTableLookupSource::OnRowsChanged(KvDb2::CTable&, const KvDb2::CRow& row, const KvDb2::CRow&,
                                       bool) {
  if (!HasColumn(row, m_keyColumn) || !HasColumn(row, m_displayColumn)) return;
  if (m_filterColumn >= 0) {
    if (!HasColumn(row, m_filterColumn) || row.GetField(m_filterColumn) != m_filterValue) return;
  }
  const CValue& key = row.GetField(m_keyColumn);
  m_lookups.AddPair(m_id, key, row.GetField(m_displayColumn));
  // A row that now gives another code than before leaves its old one behind
  // in the dictionary (the server may still send it); only a delete of the
  // row forgets the code it gave last.
  int64_t rowKey = 0;
  if (row.GetKey(rowKey)) m_rowKeys[rowKey] = key;
}

void CTableLookupSource::OnRowDeleted(KvDb2::CTable&, const KvDb2::CRow& row) {
  int64_t rowKey = 0;
  const bool hasRowKey = row.GetKey(rowKey);
  if (HasColumn(row, m_keyColumn)) {
    m_lookups.RemoveKey(m_id, row.GetField(m_keyColumn));
  } else if (hasRowKey) {
    // The delete of a table that stores no data carries the row key alone.
    const auto it = m_rowKeys.find(rowKey);
    if (it != m_rowKeys.end()) m_lookups.RemoveKey(m_id, it->second);
  }
  if (hasRowKey) m_rowKeys.erase(rowKey);
}

void CTableLookupSource::OnTableCleared(KvDb2::CTable&) {
  m_lookups.ClearEntry(m_id);
  m_rowKeys.clear();
}

#include "controller/TableLookupSource.h"

#include "controller/LookupRegistry.h"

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

void CTableLookupSource::OnRowsChanged(KvDb2::CTable&, const KvDb2::CRow&, const KvDb2::CRow&,
                                       bool) {}
void CTableLookupSource::OnRowDeleted(KvDb2::CTable&, const KvDb2::CRow&) {}
void CTableLookupSource::OnTableCleared(KvDb2::CTable&) {}

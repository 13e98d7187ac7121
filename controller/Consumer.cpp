/*
 * Implements a consumer's subscriptions and the entry points the registry calls. The constructor
 * joins the given registry and the destructor leaves it. Each Do* call checks the enabled flag and
 * whether the table is followed, then calls the matching virtual callback. Updates cache the last
 * table name and whether it is followed. Every subscription change drops that cache, so the next
 * update looks the name up again.
 */
#include "controller/Consumer.h"

#include "controller/ConsumerRegistry.h"

CConsumer::CConsumer(CConsumerRegistry* registry) : m_registry(registry) {
  if (m_registry) m_registry->Register(this);
}

CConsumer::~CConsumer() {
  if (m_registry) m_registry->Unregister(this);
}

void CConsumer::ForgetLastTable() {
  m_hasLastTable = false;
  m_lastFollowed = false;
  m_lastTable.clear();
}

void CConsumer::Subscribe(const std::string& tableName) {
  m_tables.insert(tableName);
  ForgetLastTable();
}

void CConsumer::Unsubscribe(const std::string& tableName) {
  m_tables.erase(tableName);
  ForgetLastTable();
}

void CConsumer::UnsubscribeAll() {
  m_tables.clear();
  ForgetLastTable();
}

bool CConsumer::IsSubscribed(const std::string& tableName) const {
  return m_tables.count(tableName) != 0;
}

void CConsumer::OnRowsChanged(KvDb2::CTable&, const KvDb2::CRow&, const KvDb2::CRow&, bool) {}
void CConsumer::OnRowDeleted(KvDb2::CTable&, const KvDb2::CRow&) {}
void CConsumer::OnTableCleared(KvDb2::CTable&) {}
void CConsumer::OnTableComplete(KvDb2::CTable&) {}
void CConsumer::OnOnline() {}
void CConsumer::OnOffline() {}

void CConsumer::DoUpdate(const std::string& tableName, KvDb2::CTable& table,
                         const KvDb2::CRow& row, const KvDb2::CRow& sourceRow, bool updated) {
  if (!m_enabled) return;
  // The set look-up runs only when the table changes: a snapshot of 5000 rows of one table looks
  // it up once, on the first row, and a row of another table refreshes the cache.
  if (!m_hasLastTable || m_lastTable != tableName) {
    m_lastTable = tableName;
    m_hasLastTable = true;
    m_lastFollowed = IsSubscribed(tableName);
  }
  if (!m_lastFollowed) return;
  OnRowsChanged(table, row, sourceRow, updated);
}

void CConsumer::DoDelete(const std::string& tableName, KvDb2::CTable& table,
                         const KvDb2::CRow& row) {
  if (m_enabled && IsSubscribed(tableName)) OnRowDeleted(table, row);
}

void CConsumer::DoClear(const std::string& tableName, KvDb2::CTable& table) {
  if (m_enabled && IsSubscribed(tableName)) OnTableCleared(table);
}

void CConsumer::DoComplete(const std::string& tableName, KvDb2::CTable& table) {
  if (m_enabled && IsSubscribed(tableName)) OnTableComplete(table);
}

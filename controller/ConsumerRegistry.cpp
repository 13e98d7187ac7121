/*
 * Keeps the consumers twice: a map from consumer to registration serial, read under the lock, and
 * a member list that is never changed in place. Register and Unregister replace the list with a
 * fresh copy. A broadcast takes the current list and, before each call, asks the map whether that
 * consumer still holds that same serial. It tells the consumer with no lock held. Updates catch
 * each consumer's exception and log it; the other broadcasts let it propagate.
 */
#include "controller/ConsumerRegistry.h"

#include <cstdio>

#include "controller/Consumer.h"
#include "foundation/Module.h"
#include "platform/CodePage1251.h"
#include "platform/Utf8.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

CConsumerRegistry::CConsumerRegistry() : m_members(std::make_shared<const Members>()) {}

CConsumerRegistry::~CConsumerRegistry() {
  CScopedLock lock(m_lock);
  // Consumers that outlive the registry lose their back pointer, so their destructors do not call
  // Unregister on a freed registry.
  for (auto& [consumer, serial] : m_consumers) consumer->m_registry = nullptr;
  m_consumers.clear();
  m_members = std::make_shared<const Members>();
}

void CConsumerRegistry::Register(CConsumer* consumer) {
  if (!consumer) return;
  CScopedLock lock(m_lock);
  // A second registration of the same consumer is ignored, so it stays in the list once and keeps
  // its first serial.
  if (m_consumers.count(consumer)) return;
  const uint64_t serial = m_nextSerial++;
  m_consumers.emplace(consumer, serial);
  // A broadcast already looping over the old list holds it through its own shared pointer, so
  // swapping in the copy does not disturb that loop.
  auto members = std::make_shared<Members>(*m_members);
  members->push_back({consumer, serial});
  m_members = std::move(members);
  consumer->m_registry = this;
}

void CConsumerRegistry::Unregister(CConsumer* consumer) {
  CScopedLock lock(m_lock);
  // A consumer that is not registered leaves both the map and the list as they are.
  if (!m_consumers.erase(consumer)) return;
  auto members = std::make_shared<Members>();
  members->reserve(m_members->size());
  for (const Member& member : *m_members)
    if (member.consumer != consumer) members->push_back(member);
  m_members = std::move(members);
  if (consumer->m_registry == this) consumer->m_registry = nullptr;
}

bool CConsumerRegistry::IsRegistered(const CConsumer* consumer) const {
  CScopedLock lock(m_lock);
  return m_consumers.count(const_cast<CConsumer*>(consumer)) != 0;
}

size_t CConsumerRegistry::GetConsumerCount() const {
  CScopedLock lock(m_lock);
  return m_consumers.size();
}

std::shared_ptr<const CConsumerRegistry::Members> CConsumerRegistry::Snapshot() const {
  CScopedLock lock(m_lock);
  return m_members;
}

bool CConsumerRegistry::IsStillRegistered(const Member& member) const {
  CScopedLock lock(m_lock);
  const auto it = m_consumers.find(member.consumer);
  // Say consumer A at address p has serial 3 in a snapshot. If A is freed and B is registered at p
  // with serial 7 during the broadcast, the serials differ, so B is not told in A's place.
  return it != m_consumers.end() && it->second == member.serial;
}

template <class Tell>
void CConsumerRegistry::Broadcast(Tell tell) {
  const auto members = Snapshot();
  for (const Member& member : *members) {
    if (IsStillRegistered(member)) tell(*member.consumer);
  }
}

void CConsumerRegistry::ConsumersUpdate(KvDb2::CTable& table, const KvDb2::CRow& row,
                                        const KvDb2::CRow& sourceRow, bool updated) {
  // The name is read once per broadcast and handed to every consumer's filter.
  const std::string name = table.GetName();
  Broadcast([&](CConsumer& consumer) {
    try {
      consumer.DoUpdate(name, table, row, sourceRow, updated);
    } catch (...) {
      WriteConsumerErrorLog(name, row, sourceRow);
    }
  });
}

void CConsumerRegistry::ConsumersDelete(KvDb2::CTable& table, const KvDb2::CRow& row) {
  const std::string name = table.GetName();
  Broadcast([&](CConsumer& consumer) { consumer.DoDelete(name, table, row); });
}

void CConsumerRegistry::ConsumersClear(KvDb2::CTable& table) {
  const std::string name = table.GetName();
  Broadcast([&](CConsumer& consumer) { consumer.DoClear(name, table); });
}

void CConsumerRegistry::ConsumersComplete(KvDb2::CTable& table) {
  const std::string name = table.GetName();
  Broadcast([&](CConsumer& consumer) { consumer.DoComplete(name, table); });
}

void CConsumerRegistry::ConsumersOnline() {
  m_online = true;
  Broadcast([](CConsumer& consumer) { consumer.OnOnline(); });
}

void CConsumerRegistry::ConsumersOffline() {
  m_online = false;
  Broadcast([](CConsumer& consumer) { consumer.OnOffline(); });
}

void WriteConsumerErrorLog(const std::string& tableName, const KvDb2::CRow& row,
                           const KvDb2::CRow& sourceRow) {
  // The module directory (wide text) is joined with the file name converted from code page 1251,
  // then turned into UTF-8 for fopen.
  const std::string path = Platform::WideToUtf8(
      Win32::GetModuleDirectory() + Platform::Cp1251ToWide(CConsumerRegistry::kErrorLogFileName));
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) return;
  std::fprintf(file, "ConsumersUpdate \"DoUpdate\" exception\n");
  std::fprintf(file, "Table: %s\n", tableName.c_str());
  std::fprintf(file, "Row count: %d\n", static_cast<int>(row.GetFieldCount()));
  std::fprintf(file, "SourceRow count: %d\n", static_cast<int>(sourceRow.GetFieldCount()));
  if (row.GetFieldCount() > 0) std::fprintf(file, "Row ID: %s\n", row.GetField(0).ToText());
  if (sourceRow.GetFieldCount() > 0)
    std::fprintf(file, "SourceRow ID: %s\n", sourceRow.GetField(0).ToText());
  std::fclose(file);
}

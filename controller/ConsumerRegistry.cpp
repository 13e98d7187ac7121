#include "controller/ConsumerRegistry.h"

#include <cstdio>

#include "controller/Consumer.h"
#include "foundation/Module.h"
#include "platform/Utf8.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

CConsumerRegistry::CConsumerRegistry() = default;

CConsumerRegistry::~CConsumerRegistry() {
  CScopedLock lock(m_lock);
  for (auto& [consumer, serial] : m_consumers) consumer->m_registry = nullptr;
  m_consumers.clear();
}

void CConsumerRegistry::Register(CConsumer* consumer) {
  if (!consumer) return;
  CScopedLock lock(m_lock);
  if (m_consumers.count(consumer)) return;
  m_consumers.emplace(consumer, m_nextSerial++);
  consumer->m_registry = this;
}

void CConsumerRegistry::Unregister(CConsumer* consumer) {
  CScopedLock lock(m_lock);
  if (m_consumers.erase(consumer) && consumer->m_registry == this) consumer->m_registry = nullptr;
}

bool CConsumerRegistry::IsRegistered(const CConsumer* consumer) const {
  CScopedLock lock(m_lock);
  return m_consumers.count(const_cast<CConsumer*>(consumer)) != 0;
}

size_t CConsumerRegistry::GetConsumerCount() const {
  CScopedLock lock(m_lock);
  return m_consumers.size();
}

std::vector<CConsumerRegistry::Member> CConsumerRegistry::Snapshot() const {
  CScopedLock lock(m_lock);
  std::vector<Member> members;
  members.reserve(m_consumers.size());
  for (const auto& [consumer, serial] : m_consumers) members.push_back({consumer, serial});
  return members;
}

bool CConsumerRegistry::IsStillRegistered(const Member& member) const {
  CScopedLock lock(m_lock);
  const auto it = m_consumers.find(member.consumer);
  return it != m_consumers.end() && it->second == member.serial;
}

template <class Tell>
void CConsumerRegistry::Broadcast(Tell tell) {
  for (const Member& member : Snapshot()) {
    if (IsStillRegistered(member)) tell(*member.consumer);
  }
}

void CConsumerRegistry::ConsumersUpdate(KvDb2::CTable& table, const KvDb2::CRow& row,
                                        const KvDb2::CRow& sourceRow, bool updated) {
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

void WriteConsumerErrorLog(const std::string&, const KvDb2::CRow&, const KvDb2::CRow&) {}

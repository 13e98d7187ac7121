#pragma once
// The set of consumers and the broadcasts that tell them of table changes.
// The controller is one (its data-source listener calls the broadcasts).
//
// Broadcasts iterate a snapshot of the set taken when they start and skip a
// member that left meanwhile: a callback may open a message box whose nested
// event loop drains the controller's queue, so consumers may come and go (and
// broadcasts nest) while one is being told. No lock is held during a callback.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CriticalSection.h"

namespace KvDb2 {
class CRow;
class CTable;
}  // namespace KvDb2

class CConsumer;

class CConsumerRegistry {
 public:
  // "ErrorLog.txt", beside the executable: a record per failed update.
  static constexpr const char* kErrorLogFileName = "ErrorLog.txt";

  CConsumerRegistry();
  CConsumerRegistry(const CConsumerRegistry&) = delete;
  CConsumerRegistry& operator=(const CConsumerRegistry&) = delete;
  // Consumers that outlive the registry are detached from it first.
  virtual ~CConsumerRegistry();

  void Register(CConsumer* consumer);
  void Unregister(CConsumer* consumer);
  bool IsRegistered(const CConsumer* consumer) const;
  size_t GetConsumerCount() const;

  // Each consumer's update is isolated: what it throws is recorded in
  // "ErrorLog.txt" and the next consumer still runs.
  void ConsumersUpdate(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow& sourceRow,
                       bool updated);
  // These end at the first exception, which reaches the caller.
  void ConsumersDelete(KvDb2::CTable& table, const KvDb2::CRow& row);
  void ConsumersClear(KvDb2::CTable& table);
  void ConsumersComplete(KvDb2::CTable& table);
  // Set or clear the on-line flag, then tell every consumer.
  void ConsumersOnline();
  void ConsumersOffline();
  bool IsOnline() const { return m_online; }

 private:
  struct Member {
    CConsumer* consumer;
    uint64_t serial;
  };
  using Members = std::vector<Member>;
  // The registered consumers in registration order, as they are now; later
  // registrations replace the list and leave this one as it is.
  std::shared_ptr<const Members> Snapshot() const;
  bool IsStillRegistered(const Member& member) const;
  template <class Tell>
  void Broadcast(Tell tell);

  // Consumer -> registration serial, so a consumer freed and another
  // registered at the same address during a broadcast is not taken for it.
  std::map<CConsumer*, uint64_t> m_consumers;
  std::shared_ptr<const Members> m_members;
  uint64_t m_nextSerial = 1;
  mutable CCriticalSection m_lock;
  std::atomic<bool> m_online{false};
};

// Appends the record of a failed update to "ErrorLog.txt" beside the
// executable; nothing is written when the file does not open.
void WriteConsumerErrorLog(const std::string& tableName, const KvDb2::CRow& row,
                           const KvDb2::CRow& sourceRow);

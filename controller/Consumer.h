#pragma once
// A part of the terminal that follows table changes without being a table
// view (chart, order entry, order-book feed, history loader, table-backed
// look-ups). It names the tables it follows; the registry it joined tells it
// of their row changes, clears and completed snapshots, and of the terminal
// going on-line and off-line.

#include <atomic>
#include <set>
#include <string>

namespace KvDb2 {
class CRow;
class CTable;
}  // namespace KvDb2

class CConsumerRegistry;

class CConsumer {
 public:
  // Registers with the registry (none: the consumer is told nothing).
  explicit CConsumer(CConsumerRegistry* registry);
  CConsumer(const CConsumer&) = delete;
  CConsumer& operator=(const CConsumer&) = delete;
  // Unregisters, so no broadcast reaches it once it is gone.
  virtual ~CConsumer();

  void Subscribe(const std::string& tableName);
  void Unsubscribe(const std::string& tableName);
  void UnsubscribeAll();
  bool IsSubscribed(const std::string& tableName) const;

  void Enable() { m_enabled = true; }
  void Disable() { m_enabled = false; }
  bool IsEnabled() const { return m_enabled; }

  CConsumerRegistry* GetRegistry() const { return m_registry; }

  // The callbacks; the base does nothing. A row handed to a callback is only
  // valid during the call. A delete row of a table that stores no data may
  // hold the key field alone: check the field count before reading a column.
  virtual void OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row,
                             const KvDb2::CRow& sourceRow, bool updated);
  virtual void OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row);
  virtual void OnTableCleared(KvDb2::CTable& table);
  virtual void OnTableComplete(KvDb2::CTable& table);
  virtual void OnOnline();
  virtual void OnOffline();

  // The registry's entry points: each tests the enabled flag and the table
  // name, then calls the matching callback. None touches the consumer after
  // the callback returns, so a callback may delete its own consumer.
  void DoUpdate(const std::string& tableName, KvDb2::CTable& table, const KvDb2::CRow& row,
                const KvDb2::CRow& sourceRow, bool updated);
  void DoDelete(const std::string& tableName, KvDb2::CTable& table, const KvDb2::CRow& row);
  void DoClear(const std::string& tableName, KvDb2::CTable& table);
  void DoComplete(const std::string& tableName, KvDb2::CTable& table);

 private:
  friend class CConsumerRegistry;
  void ForgetLastTable();

  CConsumerRegistry* m_registry;
  std::set<std::string, std::less<>> m_tables;
  // The table name of the last update and whether it is followed: a snapshot
  // streams thousands of rows of one table, so the set look-up is skipped. The
  // name is kept as text, since tables are recreated on every catalog reload.
  std::string m_lastTable;
  bool m_hasLastTable = false;
  bool m_lastFollowed = false;
  std::atomic<bool> m_enabled{true};
};

#pragma once
// Owns every table by name, makes plain tables and keyed clones, applies the
// server's rows to them and parks views that wait for a table to open. The
// requests that go upward (open, close, clear, insert, change, delete) are
// left to the controller.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tabledb/Column.h"
#include "tabledb/DataSourceListener.h"
#include "tabledb/Properties.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace KvDb2 {

class CBaseTableRepresentation;

class CDataSource {
 public:
  using WaitingSet = std::set<CBaseTableRepresentation*>;

  explicit CDataSource(CDataSourceListener* listener);
  CDataSource(const CDataSource&) = delete;
  CDataSource& operator=(const CDataSource&) = delete;
  // Removes all tables.
  virtual ~CDataSource();

  virtual bool Open() = 0;
  virtual bool Close() = 0;
  virtual bool ClearTable(CTable& table) = 0;
  virtual bool InsertRow(CTable& table, const CRow& row) = 0;
  virtual bool UpdateRow(CTable& table, const CRow& row) = 0;
  virtual bool DeleteRow(CTable& table, const CRow& row) = 0;

  CProperties& GetProperties() { return m_properties; }
  CDataSourceListener* GetListener() const { return m_listener; }

  // With reuse an existing table of the name is closed and given the new
  // columns; otherwise a name already present throws. Returned closed.
  CTable* CreateTable(const std::string& name, const std::vector<CColumn>& columns, bool notify,
                      bool reuse, bool storesData);
  // The open keyed clone "NAME*" of source over its key column. A failure
  // leaves nothing of the clone in the schema.
  CTable* CloneTable(CTable& source, int32_t keyColumn);
  CTable* addTable(std::unique_ptr<CTable> table);
  bool removeTable(CTable* table);
  CTable& FindTable(const std::string& name) const;
  CTable* GetTable(const std::string& name) const;
  // Closes and deletes every table in name order. Views' failures while
  // closing do not stop it; the first one leaves at the end.
  bool RemoveAllTables();
  // The tables in name order.
  std::vector<CTable*> EnumTables() const;

  bool AddWaitingConsumer(CBaseTableRepresentation* consumer, const std::string& name);
  void RemoveWaitingConsumer(CBaseTableRepresentation* consumer, const std::string& name);
  bool TakeWaitingConsumers(const CTable& table, WaitingSet& consumers);
  bool GetWaitingConsumers(const CTable& table, WaitingSet& consumers) const;

  bool ApplyInsert(CTable& table, const CRow& row, bool silent, bool notify);
  bool ApplyUpdate(CTable& table, const CRow& row, bool silent, bool notify);
  bool ApplyWrite(CTable& table, const CRow& row, bool silent, bool insertFirst);
  bool ApplyDelete(CTable& table, const CRow& row, bool silent, bool notify);
  bool ApplyClear(CTable& table);
  bool RefreshTable(CTable& table);

  // The listener calls; nothing a listener throws gets out of them.
  void NotifyOpened();
  void NotifyClosed();
  void NotifyTableCreated(CTable& table);
  void NotifyTableOpened(CTable& table);
  void NotifyTableCleared(CTable& table);
  void NotifyRowInserted(CTable& table, const CRow& row);
  void NotifyRowUpdated(CTable& table, const CRow& stored, const CRow& old);
  void NotifyRowDeleted(CTable& table, const CRow& row);

 private:
  template <class Call>
  void Shielded(Call call);

  CProperties m_properties;
  CDataSourceListener* m_listener;
  std::map<std::string, std::unique_ptr<CTable>> m_schema;
  std::map<std::string, WaitingSet> m_waiting;
};

}  // namespace KvDb2

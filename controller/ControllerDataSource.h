#pragma once
// The table database's data source as the controller needs it: it makes the
// tables from the catalog, applies what the server sends, and turns the
// views' insert, update and delete requests into record messages for the
// server, always inside the "500" envelope.
//
// While it applies a change the tables' views and consumers are being told,
// and they hold references into the rows: IsChanging then holds, and the
// controller parks whatever a nested drain of its queue takes.

#include <cstdint>
#include <string>
#include <vector>

#include "tabledb/DataSource.h"

class CBaseController;

namespace KvMeta {
class CTableDef;
}  // namespace KvMeta

class CControllerDataSource : public KvDb2::CDataSource {
 public:
  // Marks a change being applied for as long as it lives.
  class CChangeScope {
   public:
    explicit CChangeScope(CControllerDataSource& source) : m_source(source) { ++m_source.m_changeDepth; }
    CChangeScope(const CChangeScope&) = delete;
    CChangeScope& operator=(const CChangeScope&) = delete;
    ~CChangeScope() { --m_source.m_changeDepth; }

   private:
    CControllerDataSource& m_source;
  };

  // Name-keyed tables (catalog types 1 and 2) get their keyed copy over the
  // first of these columns, else over column 1.
  static constexpr const char* kNameColumn = "I_NAME";
  static constexpr const char* kShortNameColumn = "I_SHORTNAME";

  CControllerDataSource(CBaseController* controller, KvDb2::CDataSourceListener* listener);
  ~CControllerDataSource() override;

  bool Open() override;
  bool Close() override;
  bool ClearTable(KvDb2::CTable& table) override;
  bool InsertRow(KvDb2::CTable& table, const KvDb2::CRow& row) override;
  bool UpdateRow(KvDb2::CTable& table, const KvDb2::CRow& row) override;
  bool DeleteRow(KvDb2::CTable& table, const KvDb2::CRow& row) override;

  // The server's changes, all told to the listener.
  virtual bool WriteRow(KvDb2::CTable& table, const KvDb2::CRow& row, bool insertOnly);
  virtual bool WriteRowUpdateFirst(KvDb2::CTable& table, const KvDb2::CRow& row);
  virtual bool DeleteRowByKey(KvDb2::CTable& table, int64_t key);
  virtual bool ClearTableRows(KvDb2::CTable& table);
  // A chunk of two or more rows is written without telling the views row by
  // row; the table's completion refreshes them.
  virtual bool WriteRows(KvDb2::CTable& table, const std::vector<KvDb2::CRow>& rows);
  virtual bool DeleteRows(KvDb2::CTable& table, const std::vector<KvDb2::CRow>& rows);
  virtual bool CompleteTable(KvDb2::CTable& table);

  // A table (or transaction) of the catalog under its own name or the given
  // one; null for a structure without fields.
  virtual KvDb2::CTable* CreateTableFromCatalog(const KvMeta::CTableDef& object, const std::string* name);
  virtual bool RemoveTable(KvDb2::CTable* table);
  virtual bool RemoveAllTables();
  virtual bool ClearAllTables();

  bool IsChanging() const { return m_changeDepth > 0; }

 private:
  CBaseController* m_controller;
  int m_changeDepth = 0;
};

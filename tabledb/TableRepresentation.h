#pragma once
// The view of one table, named by the table's name: the rows its filter
// accepts, ordered by one column, projected onto the displayed columns. It
// may be made before its table exists; it then waits at the data source and
// connects itself when a table of that name opens, also after a reopen.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tabledb/BaseTableRepresentation.h"
#include "tabledb/RepresentationEntries.h"

namespace KvDb2 {

class CTableRepresentation : public CBaseTableRepresentation {
 public:
  CTableRepresentation(CDataSource* dataSource, std::string tableName,
                       CRepresentationListener* listener, CLookupProvider* lookup);
  // For short-lived lists: no listener and no lookup provider.
  CTableRepresentation(CDataSource* dataSource, std::string tableName,
                       const std::vector<uint32_t>* columns, const CTableFilter* filter,
                       int32_t sortColumn, bool ascending, bool connectNow);
  ~CTableRepresentation() override;

  const std::string& GetTableName() const { return m_tableName; }

  void OnRowInserted(const CRow& row, CTable& table) override;
  void OnRowUpdated(const CRow& stored, CTable& table, const CRow* old) override;
  bool ReadsOldRow() const override { return false; }
  void OnRowDeleted(const CRow& row, CTable& table) override;
  void OnTableCleared(CTable& table) override;
  void OnTableRefresh(CTable& table) override;
  void Refresh() override;
  void Resort() override;
  bool OnColumnVisibilityChanged(uint32_t column, CTable& table) override;
  void OnTableOpen(CTable& table) override;
  void OnTableClose(CTable& table) override;
  // All ones past the count.
  int64_t GetRowKey(uint32_t position) override;

  bool IsConnected() const override { return m_table != nullptr; }
  // False when connected already, or when the table does not exist yet (the
  // view then waits for it).
  bool Connect() override;
  // A connected view waits for its table again; a second call detaches it.
  void Disconnect() override;

  bool GetLookupText(uint32_t column, CValue& value) override;
  bool GetLookupKey(uint32_t column, CValue& value) override;
  uint32_t GetRowCount() override;
  const CRow& GetRow(uint32_t position) override;
  int32_t GetBaseColumnIndex(uint32_t displayed) override;
  const std::vector<CColumn>& GetBaseColumn() override;
  int32_t GetBaseAcronymIndex(const std::string& acronym) override;
  CValue GetBaseField(uint32_t position, const std::string& acronym) override;
  CValue GetBaseField(uint32_t position, uint32_t column) override;
  CTable* GetTableAndRow(uint32_t position, CRow* row, int64_t* key) override;
  // Not validated here: Connect drops indices beyond the table.
  bool SetColumns(const std::vector<uint32_t>& columns) override;
  bool GetDistinctValues(uint32_t displayed, std::set<std::string>& texts) override;
  // Keys in ascending order whatever the direction; the table index is unused.
  uint32_t CopyRowKeys(std::span<int64_t> keys, uint32_t tableIndex) override;
  CTable* GetTableByTableIndex(uint32_t tableIndex) override;
  bool HasColumnDictionary(uint32_t column) override;
  int32_t FindPosition(uint64_t tableSerial, int64_t key) override;

 private:
  CValue SortValueOf(const CRow& row);
  void ChooseColumns();

  std::string m_tableName;
  CTable* m_table = nullptr;
  CRepresentationEntries m_entries;
};

}  // namespace KvDb2

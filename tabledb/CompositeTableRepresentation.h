#pragma once
// The rows of several tables shown as one list over one merged set of
// columns: "SOURCE_RECID" (each row's key), "TABLE_INDEX" (its table's name),
// then the fields of all tables, fields of the same acronym sharing a column.
// It follows each table on its own across a close and a reopen.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tabledb/BaseTableRepresentation.h"
#include "tabledb/RepresentationEntries.h"

namespace KvDb2 {

// One source table: its upper-case name and, for each of its fields, the
// merged column that shows it (-1 for none).
struct CCompositeTableMap {
  std::string name;
  std::vector<int32_t> positions;
};

struct CCompositeDefinition {
  std::string label;
  std::vector<CColumn> columns;
  std::vector<CCompositeTableMap> tables;
};

class CCompositeTableRepresentation : public CBaseTableRepresentation {
 public:
  // Merges the columns of the named tables as they are now; a table absent
  // now keeps its place but contributes only its key.
  static void BuildColumns(CDataSource& dataSource, const std::vector<std::string>& names,
                           CCompositeDefinition& definition, std::vector<uint32_t>& visible);

  CCompositeTableRepresentation(CDataSource* dataSource, const CCompositeDefinition& definition,
                                CRepresentationListener* listener, CLookupProvider* lookup);
  ~CCompositeTableRepresentation() override;

  const CCompositeDefinition& GetDefinition() const { return m_definition; }

  void OnRowInserted(const CRow& row, CTable& table) override;
  void OnRowUpdated(const CRow& stored, CTable& table, const CRow* old) override;
  bool ReadsOldRow() const override { return false; }
  void OnRowDeleted(const CRow& row, CTable& table) override;
  void OnTableCleared(CTable& table) override;
  void OnTableRefresh(CTable& table) override;
  void Refresh() override;
  void Resort() override;
  // Its rows come back and the screen is told to redraw.
  void OnTableOpen(CTable& table) override;
  // Its rows go, the screen is told, and the view waits for the name again.
  void OnTableClose(CTable& table) override;
  // All ones past the count.
  int64_t GetRowKey(uint32_t position) override;

  bool IsConnected() const override { return m_connected; }
  // Connected even while none of its tables exists yet.
  bool Connect() override;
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
  bool SetColumns(const std::vector<uint32_t>& columns) override;
  bool GetDistinctValues(uint32_t displayed, std::set<std::string>& texts) override;
  uint32_t CopyRowKeys(std::span<int64_t> keys, uint32_t tableIndex) override;
  uint32_t GetTableCount() override;
  CTable* GetTableByTableIndex(uint32_t tableIndex) override;
  bool HasColumnDictionary(uint32_t column) override;
  int32_t FindPosition(uint64_t tableSerial, int64_t key) override;

 private:
  int32_t GetTableIndex(const CTable& table) const;
  // The row spread over the merged columns, for the filter and sort values.
  CRow Project(const CRow& row, int32_t tableIndex) const;
  CValue SortValueOf(const CRow& merged);
  VARTYPE SortType() const;
  void BuildEntries(int32_t tableIndex);
  void RemoveEntries(int32_t tableIndex);
  void RebuildMaps();
  // The source field shown in a merged column, -1 when the table has none.
  int32_t SourceField(int32_t tableIndex, uint32_t column) const;
  const CRepresentationEntry& EntryAt(uint32_t position) const;

  CCompositeDefinition m_definition;
  CRepresentationEntries m_entries;
  std::vector<std::vector<int32_t>> m_reverse;
  bool m_connected = false;
  int32_t m_tableNamePosition = -1;
  std::vector<CTable*> m_tables;
  std::map<std::string, int32_t> m_acronyms;
  std::vector<int32_t> m_dictionaries;
};

}  // namespace KvDb2

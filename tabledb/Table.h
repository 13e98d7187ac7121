#pragma once
// One table of the in-memory database: typed columns, the rows stored under
// their keys, and the views (consumers) told synchronously of every change.
//
// A keyed clone is a storing copy of a table, named after it with "*", whose
// rows are keyed by a record id per pair of key-column text and "TRADEBOARD"
// text, and which keeps the last change and a changed flag of each double
// column per record.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "tabledb/Column.h"
#include "tabledb/Properties.h"
#include "tabledb/Row.h"
#include "tabledb/RowSet.h"

namespace KvDb2 {

class CBaseTableRepresentation;
class CDataSource;
class CTableFilter;

// Translates a column's dictionary codes; nothing in the terminal sets one.
class CDictionaryResolver {
 public:
  virtual ~CDictionaryResolver() = default;
  virtual bool Lookup(int32_t dictionary, CValue& value) = 0;
  virtual bool LookupReverse(int32_t dictionary, CValue& value) = 0;
};

class CTable {
 public:
  static constexpr int64_t kNoRecord = -1;

  // keyColumn -1 makes a plain table; any other makes a keyed clone over it.
  CTable(CDataSource* dataSource, std::string name, int32_t keyColumn, bool storesData);
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;
  // Closes the table (swallowing what its views throw) and unlinks it.
  virtual ~CTable();

  // Structure. SetColumns works only while no rows are stored (0 otherwise).
  size_t SetColumns(const std::vector<CColumn>& columns);
  bool HasColumns(const std::vector<CColumn>& columns) const;
  size_t GetColumnCount() const { return m_columns.size(); }
  const std::vector<CColumn>& GetColumns() const { return m_columns; }
  uint32_t GetColumnType(size_t index) const;
  int32_t GetColumnDictionary(size_t index) const;
  CColumn GetColumn(size_t index) const;
  const CColumn& GetColumnRef(size_t index) const;
  CColumn FindColumn(const std::string& name) const;
  int32_t GetColumnIndex(const std::string& acronym, int32_t value) const;

  const std::string& GetName() const { return m_name; }
  // This table's own number, given when it is made: no other table of the
  // process has it before or after, where an address may be taken again.
  uint64_t GetSerial() const { return m_serial; }
  CProperties& GetProperties() { return m_properties; }
  bool StoresData() const { return m_storesData; }
  bool HasKey() const { return m_hasKey; }
  CDataSource* GetDataSource() const { return m_dataSource; }
  // A storing table is open while it has rows to store into; a non-storing
  // one from Open to Close, so its views attach and detach as any other's.
  bool IsOpen() const;
  CTable* GetLinkedTable() const { return m_linked; }
  int32_t GetKeyColumn() const { return m_keyColumn; }

  static void LinkClone(CTable* a, CTable* b);
  static void UnlinkClone(CTable* a);

  // Life cycle and writes; silent keeps the consumers from being told.
  bool Open();
  // Every consumer is told and removed, even one that throws; the first
  // exception leaves after the table is closed.
  bool Close();
  bool ClearRows();
  bool InsertRow(const CRow& row, bool silent);
  // stored points at the stored row after the merge (for a table that
  // stores no rows, at the given row); old (may be null) receives the row
  // before it.
  bool UpdateRow(const CRow& row, const CRow** stored, CRow* old, bool silent);
  bool DeleteRow(const CRow& row, bool silent);
  bool Refresh();
  bool NotifyColumnVisibility(uint32_t column);

  // Reading. Without stored rows these throw "Table doesn`t store data".
  size_t GetRowCount() const;
  const CRow& FindRowConst(const CValue& key) const;
  void GetRow(CRow& row, const CValue& key) const;
  const CValue& GetField(int64_t key, size_t index) const;
  const CValue& GetField(int64_t key, const std::string& acronym) const;
  // The main row set, or null while the table stores nothing.
  const CRowSet* GetRowSet() const { return m_rows.get(); }
  bool FindRowByFilter(CRow& row, const CTableFilter& filter) const;
  bool GetDistinctValues(uint32_t column, std::set<int32_t>& values) const;
  void SetDictionaryResolver(CDictionaryResolver* resolver) { m_resolver = resolver; }
  bool LookupDictionary(uint32_t column, CValue& value) const;
  bool LookupDictionaryReverse(uint32_t column, CValue& value) const;
  uint32_t GetMaxTxId() const { return m_maxTxId; }
  void ResetMaxTxId() { m_maxTxId = 0; }

  // Keyed clone. Record ids are -1 (kNoRecord) when there is none.
  int64_t GetRecordId(const CRow& row, bool* isNew);
  int64_t FindRecordId(const CRow& row) const;
  int64_t FindRecordIdByText(const std::string& keyText, const std::string& boardText) const;
  // Fills the empty fields of the row from index 2 on from the stored record.
  bool MergeStoredFields(CRow& row) const;
  void GetFieldChange(CValue& value, int64_t recordId, uint32_t column, CValue* flag) const;

  // Consumers and requests to the data source.
  void AddConsumer(CBaseTableRepresentation* consumer);
  void RemoveConsumer(CBaseTableRepresentation* consumer);
  bool HasConsumer(CBaseTableRepresentation* consumer) const;
  size_t GetConsumerCount() const { return m_consumers.size(); }
  bool AddWaitingConsumer(CBaseTableRepresentation* consumer, const std::string& name);
  void RemoveWaitingConsumer(CBaseTableRepresentation* consumer, const std::string& name);
  bool RequestClear();
  bool RequestInsertRow(const CRow& row);
  bool RequestUpdateRow(const CRow& row);
  bool RequestDeleteRow(const CRow& row);
  bool RequestDeleteRowByKey(int64_t key);

 private:
  bool IsKeyedClone() const { return m_hasKey; }
  bool IsCloneSource() const { return m_linked && !m_hasKey; }
  void TrackMaxTxId(const CRow& row);
  bool InsertIntoClone(const CRow& row, bool silent);
  const CRowSet& StoredRows(const wchar_t* where) const;
  // Tells each consumer registered when the call starts and still registered
  // when its turn comes, so views may come and go while being told.
  template <class Tell>
  void TellConsumers(Tell tell);
  bool AnyConsumerReadsOldRow() const;

  const uint64_t m_serial;
  CProperties m_properties;
  std::string m_name;
  CDataSource* m_dataSource;
  std::vector<CColumn> m_columns;
  std::vector<int32_t> m_dictionaries;
  std::vector<uint32_t> m_types;
  std::map<std::string, int32_t> m_acronyms;
  std::unique_ptr<CRowSet> m_rows;
  CDictionaryResolver* m_resolver = nullptr;
  std::set<CBaseTableRepresentation*> m_consumers;
  CTable* m_linked = nullptr;
  bool m_hasKey;
  std::unique_ptr<CRowSet> m_changes;
  std::unique_ptr<CRowSet> m_flags;
  int32_t m_keyColumn;
  int32_t m_txIdColumn = -1;
  int32_t m_tradeBoardColumn = -1;
  std::map<std::wstring, std::map<std::wstring, uint32_t>> m_recordIds;
  uint32_t m_nextRecordId = 0;
  uint32_t m_maxTxId = 0;
  bool m_storesData;
  bool m_openWithoutRows = false;  // a non-storing table between Open and Close
};

}  // namespace KvDb2

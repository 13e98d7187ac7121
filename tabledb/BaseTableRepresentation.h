#pragma once
// The base of every view over the table database. Towards the tables it is
// the consumer that each change is told to, synchronously; towards the
// screens it is a sorted, filtered, column-projected list of rows.
//
// Positions that cross this interface are display positions: position p of
// a descending view is entry count - 1 - p of the ascending order.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "tabledb/Column.h"
#include "tabledb/Row.h"
#include "tabledb/TableFilter.h"

namespace KvDb2 {

class CDataSource;
class CLookupProvider;
class CRepresentationListener;
class CTable;

class CBaseTableRepresentation {
 public:
  CBaseTableRepresentation(CDataSource* dataSource, CRepresentationListener* listener,
                           CLookupProvider* lookup);
  CBaseTableRepresentation(const CBaseTableRepresentation&) = delete;
  CBaseTableRepresentation& operator=(const CBaseTableRepresentation&) = delete;

  // Told by a table. A view must unregister itself from the table inside
  // OnTableClose.
  virtual void OnRowInserted(const CRow& row, CTable& table) = 0;
  virtual void OnRowUpdated(const CRow& stored, CTable& table, const CRow* old) = 0;
  // False for a view that never reads the old row of an update: when no
  // consumer does, the table spares the copy and passes null.
  virtual bool ReadsOldRow() const { return true; }
  // row holds the removed row's fields.
  virtual void OnRowDeleted(const CRow& row, CTable& table) = 0;
  virtual void OnTableCleared(CTable& table) = 0;
  virtual void OnTableRefresh(CTable& table) = 0;
  // Rebuild every entry from the base rows.
  virtual void Refresh() = 0;
  // Recompute sort values and re-sort after the sort column changed.
  virtual void Resort() = 0;
  virtual bool OnColumnVisibilityChanged(uint32_t column, CTable& table);
  virtual void OnTableOpen(CTable& table) = 0;
  virtual void OnTableClose(CTable& table) = 0;
  virtual int64_t GetRowKey(uint32_t position) = 0;

  // Implementations drop the listener first, then leave their tables and the
  // data source's waiting list.
  virtual ~CBaseTableRepresentation() = default;

  virtual bool IsConnected() const = 0;
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void SetListener(CRepresentationListener* listener);
  virtual void SetLookup(CLookupProvider* lookup);

  virtual bool GetLookupText(uint32_t column, CValue& value) = 0;
  virtual bool GetLookupKey(uint32_t column, CValue& value) = 0;
  virtual uint32_t GetRowCount() = 0;
  // The projected row: one field per displayed column.
  virtual const CRow& GetRow(uint32_t position) = 0;
  // Base column index for a displayed position, -1 when there is none.
  virtual int32_t GetBaseColumnIndex(uint32_t displayed) = 0;
  virtual const std::vector<CColumn>& GetBaseColumn() = 0;
  virtual int32_t GetBaseAcronymIndex(const std::string& acronym) = 0;
  virtual CValue GetBaseField(uint32_t position, const std::string& acronym) = 0;
  virtual CValue GetBaseField(uint32_t position, uint32_t column) = 0;
  // The base table of the entry at position; its base row and key through
  // the outputs when given.
  virtual CTable* GetTableAndRow(uint32_t position, CRow* row, int64_t* key) = 0;
  virtual bool SetColumns(const std::vector<uint32_t>& columns) = 0;
  // Takes the given filter's entries and mode; refreshes when connected.
  // The listener is not told: the caller redraws.
  virtual bool SetFilter(const CTableFilter& filter);
  virtual bool GetDistinctValues(uint32_t displayed, std::set<std::string>& texts) = 0;
  // Copies up to keys.size() keys of the given source table; returns the count.
  virtual uint32_t CopyRowKeys(std::span<int64_t> keys, uint32_t tableIndex) = 0;
  virtual uint32_t GetTableCount();
  virtual CTable* GetTableByTableIndex(uint32_t tableIndex) = 0;
  virtual bool HasColumnDictionary(uint32_t column) = 0;
  // The display position of the row of the source table of this serial
  // (CTable::GetSerial) and key; -1 when the view does not show it. A screen
  // keeps a chosen row by these, since every change may move it to another
  // position, and a table made later may be given a gone one's address.
  virtual int32_t FindPosition(uint64_t tableSerial, int64_t key) = 0;

  // Used by the screens; positions are displayed positions. None of these
  // tells the listener.
  size_t GetColumns(std::vector<uint32_t>& columns) const;
  // Displayed columns while connected, else 0.
  uint32_t GetColumnCount() const;
  const CTableFilter& GetFilter() const { return m_filter; }
  void GetFilterValueMap(CTableFilter::ValueMap& entries) const;
  bool IsColumnFiltered(uint32_t displayed) const;
  // Adds the column's filter texts to the set (not emptied first). True and
  // nothing written when the column's entry holds no value.
  bool GetFilterValues(uint32_t displayed, std::set<std::string>& texts, bool* isNot) const;
  // Replaces the column's filter by these texts and refreshes; an empty set
  // removes the column's filter.
  bool SetFilterValues(uint32_t displayed, const std::set<std::string>& texts, bool isNot);
  bool ClearAllFilters();
  // Only while not connected.
  void SetSort(int32_t column, bool ascending);
  int32_t GetSort(bool* ascending) const;
  // 1 ascending, -1 descending, 0 when the column at position is not sorted.
  int32_t GetSortDirection(uint32_t displayed) const;
  bool SetSortByPosition(uint32_t displayed, bool ascending);
  // Sorts a connected view by a base column, shown or not; false when that
  // is the sort already.
  bool SetSortColumn(int32_t column, bool ascending);

 protected:
  CDataSource* m_dataSource;
  CRepresentationListener* m_listener;
  CLookupProvider* m_lookup;
  CRow m_rowCache;
  // All ones while the row cache holds no position.
  uint32_t m_cachedRowIndex = UINT32_MAX;
  CTableFilter m_filter{false};
  std::vector<uint32_t> m_columns;
  // 0, the key column, orders by key alone.
  int32_t m_sortColumn = 0;
  bool m_ascending = true;
};

}  // namespace KvDb2

/*
 * Shared helpers for the tabledb tests. ExpectThrows checks both the where and the what text of a
 * thrown Win32::CException. Column, QuoteColumns and MakeRow build the six-column schema and
 * sparse rows that the tests feed to tables, sets and filters. KeyOf renders field 0 for log
 * entries. The listener and the view append to one Log that the test owns and passes by reference,
 * so the log must outlive them. Each entry is prefixed with its receiver, so one sequence shows
 * who heard what, in which order. The stub data source records insert, update and delete requests
 * as text and answers true, and its table clears go through ApplyClear.
 */
#pragma once
// Small stand-ins for the tabledb tests: a data source whose upward requests
// are recorded, a listener and a view that write every call they receive
// into one shared log, so tests can check who heard what, in which order.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "foundation/Value.h"
#include "tabledb/BaseTableRepresentation.h"
#include "tabledb/Column.h"
#include "tabledb/DataSource.h"
#include "tabledb/DataSourceListener.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace KvDb2Test {

using KvDb2::CColumn;
using KvDb2::CDataSource;
using KvDb2::CRow;
using KvDb2::CTable;

using Log = std::vector<std::string>;

// The call must throw Win32::CException with exactly these texts.
template <class Call>
void ExpectThrows(Call call, const wchar_t* where, const std::wstring& what) {
  // If the call returns normally, the test fails. An exception of any other type is not caught
  // here and leaves ExpectThrows.
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const Win32::CException& e) {
    // Where is compared as a wide C string and what through std::wstring, so both must match
    // exactly.
    EXPECT_STREQ(e.GetWhere(), where);
    EXPECT_EQ(std::wstring(e.GetWhat()), what);
  }
}

// A column of the given tag and acronym; the name is the acronym.
inline CColumn Column(uint32_t id, uint32_t type, const std::string& acronym) {
  return CColumn(id, acronym, type, acronym, 0, "", 0, true, 10, false, false);
}

// Columns KEY (tag 19), I_NAME (text), PRICE (double), QTY (int32), I_TXID
// (uint32), TRADEBOARD (text).
inline std::vector<CColumn> QuoteColumns(uint32_t keyType = 19) {
  // Column ids equal positions 0 to 5, so field indexes in rows and filters match the columns.
  // keyType changes only the tag of KEY.
  return {Column(0, keyType, "KEY"),   Column(1, 8, "I_NAME"),  Column(2, 5, "PRICE"),
          Column(3, 3, "QTY"),         Column(4, 19, "I_TXID"), Column(5, 8, "TRADEBOARD")};
}

// A row of `count` empty fields with the given fields set.
inline CRow MakeRow(size_t count, std::vector<std::pair<size_t, CValue>> fields) {
  // Fields not listed stay as CRow(count) made them. An index at or past count makes SetField
  // throw.
  CRow row(count);
  for (auto& [index, value] : fields) row.SetField(index, value);
  return row;
}

inline std::string KeyOf(const CRow& row) {
  // A row with no fields still yields a log entry, with "-" in place of a key.
  return row.GetFieldCount() > 0 ? std::string(row.GetField(0).ToText()) : std::string("-");
}

class CRecordingListener : public KvDb2::CDataSourceListener {
 public:
  explicit CRecordingListener(Log& log) : m_log(log) {}

  void OnOpened() override { Add("OnOpened"); }
  void OnClosed() override { Add("OnClosed"); }
  void OnTableCreated(CTable& table) override { Add("OnTableCreated " + table.GetName()); }
  void OnTableOpened(CTable& table) override { Add("OnTableOpened " + table.GetName()); }
  void OnTableCleared(CTable& table) override { Add("OnTableCleared " + table.GetName()); }
  void OnRowInserted(CTable& table, const CRow& row) override {
    Add("OnRowInserted " + table.GetName() + " " + KeyOf(row));
    // Records the field count of the last inserted or deleted row, so a test can check how wide a
    // row the listener was handed.
    lastRowWidth = row.GetFieldCount();
  }
  void OnRowUpdated(CTable& table, const CRow& stored, const CRow& old) override {
    Add("OnRowUpdated " + table.GetName() + " " + KeyOf(stored) + " old " + KeyOf(old));
  }
  void OnRowDeleted(CTable& table, const CRow& row) override {
    Add("OnRowDeleted " + table.GetName() + " " + KeyOf(row));
    lastRowWidth = row.GetFieldCount();
  }

  // When set, every callback throws right after it writes its entry, so the log shows that the
  // call arrived before it failed.
  bool throws = false;
  size_t lastRowWidth = 0;

 private:
  void Add(const std::string& entry) {
    m_log.push_back("listener: " + entry);
    if (throws) throw Win32::CException(L"CRecordingListener", L"listener failure");
  }
  Log& m_log;
};

class CStubDataSource : public KvDb2::CDataSource {
 public:
  explicit CStubDataSource(KvDb2::CDataSourceListener* listener) : CDataSource(listener) {}
  // Tables are removed both here and in Close, so destroying an open stub leaves no tables behind.
  ~CStubDataSource() override { RemoveAllTables(); }

  bool Open() override {
    NotifyOpened();
    return true;
  }
  bool Close() override {
    RemoveAllTables();
    NotifyClosed();
    return true;
  }
  // Clears are applied at once, unlike the three requests below, which are only recorded.
  bool ClearTable(CTable& table) override { return ApplyClear(table); }
  // Records "insert" with the table name and answers true; the table itself is left unchanged.
  bool InsertRow(CTable& table, const CRow&) override { return Request("insert", table); }
  bool UpdateRow(CTable& table, const CRow&) override { return Request("update", table); }
  bool DeleteRow(CTable& table, const CRow& row) override {
    // Field 0 is read as int64. A row with no fields makes GetField throw before the request is
    // recorded.
    deletedKeys.push_back(row.GetField(0).ToInt64());
    return Request("delete", table);
  }

  std::vector<std::string> requests;
  std::vector<int64_t> deletedKeys;

 private:
  bool Request(const std::string& what, CTable& table) {
    requests.push_back(what + " " + table.GetName());
    return true;
  }
};

// A view that logs every call from a table. On close it leaves the table
// and waits at the data source for the name again, as real views do.
class CStubView : public KvDb2::CBaseTableRepresentation {
 public:
  // Without a data source, the destructor has nothing to leave.
  CStubView(std::string name, Log& log, KvDb2::CDataSource* dataSource = nullptr)
      : CBaseTableRepresentation(dataSource, nullptr, nullptr), m_name(std::move(name)), m_log(log) {}
  // Leaves every table and waiting list of its data source, as real views do.
  ~CStubView() override {
    // Leaves every table it might consume and that table's waiting list. It then leaves the
    // waiting list of every name it queued for on close, which covers names whose table has since
    // been removed.
    if (!m_dataSource) return;
    for (CTable* table : m_dataSource->EnumTables()) {
      table->RemoveConsumer(this);
      m_dataSource->RemoveWaitingConsumer(this, table->GetName());
    }
    for (const std::string& name : m_waitingFor) m_dataSource->RemoveWaitingConsumer(this, name);
  }

  void OnRowInserted(const CRow& row, CTable& table) override {
    Add("OnRowInserted " + table.GetName() + " " + KeyOf(row));
  }
  void OnRowUpdated(const CRow& stored, CTable& table, const CRow* old) override {
    Add("OnRowUpdated " + table.GetName() + " " + KeyOf(stored) +
        (old ? " old " + KeyOf(*old) : std::string(" no old")));
  }
  bool ReadsOldRow() const override { return readsOldRow; }
  void OnRowDeleted(const CRow& row, CTable& table) override {
    Add("OnRowDeleted " + table.GetName() + " " + KeyOf(row));
  }
  void OnTableCleared(CTable& table) override { Add("OnTableCleared " + table.GetName()); }
  void OnTableRefresh(CTable& table) override { Add("OnTableRefresh " + table.GetName()); }
  void Refresh() override { ++refreshes; }
  void Resort() override { ++resorts; }
  bool OnColumnVisibilityChanged(uint32_t column, CTable& table) override {
    Add("OnColumnVisibilityChanged " + table.GetName() + " " + std::to_string(column));
    return columnAnswer;
  }
  void OnTableOpen(CTable& table) override { Add("OnTableOpen " + table.GetName()); }
  // The entry is logged before the view leaves the table. Leaving registers it as waiting for the
  // same name and remembers that name for the destructor. Any throw comes last, after all of this
  // has been done.
  void OnTableClose(CTable& table) override {
    Add("OnTableClose " + table.GetName());
    if (leavesOnClose) {
      table.RemoveConsumer(this);
      table.AddWaitingConsumer(this, table.GetName());
      m_waitingFor.insert(table.GetName());
    }
    if (throwOnClose) throw Win32::CException(L"CStubView::OnTableClose", L"view failure");
  }
  int64_t GetRowKey(uint32_t) override { return -1; }
  bool IsConnected() const override { return connected; }
  // Sets and returns true, so a connect attempt never fails here.
  bool Connect() override { return connected = true; }
  void Disconnect() override { connected = false; }
  bool GetLookupText(uint32_t, CValue&) override { return false; }
  bool GetLookupKey(uint32_t, CValue&) override { return false; }
  uint32_t GetRowCount() override { return 0; }
  const CRow& GetRow(uint32_t) override { return m_rowCache; }
  int32_t GetBaseColumnIndex(uint32_t) override { return -1; }
  const std::vector<CColumn>& GetBaseColumn() override { return m_noColumns; }
  int32_t GetBaseAcronymIndex(const std::string&) override { return -1; }
  CValue GetBaseField(uint32_t, const std::string&) override { return CValue(); }
  CValue GetBaseField(uint32_t, uint32_t) override { return CValue(); }
  CTable* GetTableAndRow(uint32_t, CRow*, int64_t*) override { return nullptr; }
  int32_t FindPosition(uint64_t, int64_t) override { return -1; }
  bool SetColumns(const std::vector<uint32_t>& columns) override {
    m_columns = columns;
    return true;
  }
  bool GetDistinctValues(uint32_t, std::set<std::string>&) override { return false; }
  uint32_t CopyRowKeys(std::span<int64_t>, uint32_t) override { return 0; }
  CTable* GetTableByTableIndex(uint32_t) override { return nullptr; }
  bool HasColumnDictionary(uint32_t) override { return false; }

  // Runs inside the next call the view receives (once).
  std::function<void()> onNextCall;
  bool leavesOnClose = true;
  bool readsOldRow = true;
  bool throwOnClose = false;
  bool columnAnswer = true;
  bool connected = false;
  int refreshes = 0;
  int resorts = 0;

 private:
  // Logs first, then runs onNextCall at most once. The callback is moved out and cleared before it
  // runs, so a call it sets off in this view does not run it again, and it may install a new
  // callback.
  void Add(const std::string& entry) {
    m_log.push_back(m_name + ": " + entry);
    if (onNextCall) {
      auto call = std::move(onNextCall);
      onNextCall = nullptr;
      call();
    }
  }
  std::string m_name;
  Log& m_log;
  std::vector<CColumn> m_noColumns;
  std::set<std::string> m_waitingFor;
};

}  // namespace KvDb2Test

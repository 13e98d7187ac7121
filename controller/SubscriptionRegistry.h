#pragma once
// Conditional subscriptions: the rows of a table whose field equals a value
// (one instrument's quotes, trades or order book). Each condition gets its own
// request id and a count of holds; the server hears "122" when a condition
// opens (then "106" when its table had none) and "123" when its last hold goes
// (then "103" when its table has none left).
//
// Holds belong to a holder (any address a caller uses as its identity; null is
// a holder too), so a view that drops its table's conditions releases only its
// own holds and never another view's.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "comm/Protocol.h"
#include "controller/ProgramConfig.h"
#include "foundation/Value.h"

class CBaseController;

class CSubscriptionRegistry {
 public:
  // Message types, as sent.
  static constexpr const char* kOpenCondition = KvComm2::WireText<KvComm2::MessageType::kOpenCondition>();
  static constexpr const char* kCloseCondition = KvComm2::WireText<KvComm2::MessageType::kCloseCondition>();
  static constexpr const char* kOpenTable = KvComm2::WireText<KvComm2::MessageType::kOpenTable>();
  static constexpr const char* kCloseTable = KvComm2::WireText<KvComm2::MessageType::kCloseTable>();
  static constexpr const char* kCurrentRows = KvComm2::WireText<KvComm2::MessageType::kCurrentRows>();
  // Catalog table type of a market's quotes table.
  static constexpr int32_t kQuotesTableType = KvComm2::TableType::kQuotes;

  explicit CSubscriptionRegistry(CBaseController* controller);
  CSubscriptionRegistry(const CSubscriptionRegistry&) = delete;
  CSubscriptionRegistry& operator=(const CSubscriptionRegistry&) = delete;
  virtual ~CSubscriptionRegistry();

  // Adds a hold on (table, field, value); the result is the condition's
  // request id. A new condition sends "122", then "106" when its table was
  // not open on the server yet.
  uint32_t Subscribe(const std::wstring& table, uint32_t field, const CValue& value,
                     const void* holder = nullptr);
  // Releases one of the holder's holds; false when it had none. The last hold
  // of a condition sends "123", then "103" when its table has none left.
  bool Unsubscribe(const std::wstring& table, uint32_t field, const CValue& value,
                   const void* holder = nullptr);
  // Releases every hold the holder has on the table's conditions; false when
  // it had none. When the table is left without conditions, "103" goes first,
  // then "123" for each condition that was open.
  bool UnsubscribeTable(const std::wstring& table, const void* holder = nullptr);
  // Forgets everything without sending: the server drops the conditions with
  // the connection.
  void Clear();

  // Quotes: each configured instrument of a market in that market's quotes
  // table (market code -> instrument key -> name), held by the registry itself.
  void SubscribeQuotes(const CInstrumentMap& instruments);
  // Releases the quotes tables of the markets in the map; `clearTables` also
  // empties them in the data source (the list is being replaced).
  void UnsubscribeQuotes(const CInstrumentMap& instruments, bool clearTables);
  // The quotes table of a market (catalog kind 4, type 1, parent the market);
  // empty when it has none.
  std::string FindQuotesTable(const std::wstring& market) const;

  // State, for callers and tests.
  size_t GetConditionCount() const { return m_conditions.size(); }
  // All holds of a condition, 0 when it does not exist.
  int32_t GetCount(const std::wstring& table, uint32_t field, const CValue& value) const;
  bool HasConditions(const std::wstring& table) const;
  uint32_t GetLastRequestId() const { return m_counter; }

 private:
  struct Condition {
    uint32_t m_requestId = 0;
    std::wstring m_table;
    uint32_t m_field = 0;
    CValue m_value;
    // Holds per holder; the condition's count is their sum.
    std::map<const void*, int32_t> m_holds;
    // "122" went out: only then does the server need "123".
    bool m_sent = false;
  };

  Condition* Find(const std::wstring& table, uint32_t field, const CValue& value);
  const Condition* Find(const std::wstring& table, uint32_t field, const CValue& value) const;
  // Sends "122" for a condition not yet open, then "106" for a table not yet
  // open; each is recorded only when it went out.
  void Open(Condition& condition);
  bool Send(const std::wstring& table, const std::string& message);
  bool SendCloseCondition(const Condition& condition);
  bool SendCloseTable(const std::wstring& table);

  CBaseController* m_controller;
  uint32_t m_counter = 0;
  std::vector<Condition> m_conditions;
  // Tables whose "106" went out and that have not been closed since.
  std::vector<std::wstring> m_openTables;
};

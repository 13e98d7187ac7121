#pragma once
// What the chart view needs of the terminal around it: the market's tables,
// instrument subscriptions, following table updates, history queries and
// catalog texts. CControllerChartServices implements it over the
// controller; tests script it. Table names, markets and instruments are code
// page 1251 bytes.

#include <cstdint>
#include <optional>
#include <string>

#include "comm/Protocol.h"
#include "controller/HistoryLoader.h"

// One trade row as the view reads it: texts and numbers by column name.
class IChartTradeRow {
 public:
  virtual ~IChartTradeRow() = default;
  // Nothing when the table has no such column.
  virtual std::optional<std::string> GetText(const std::string& column) const = 0;
  virtual std::optional<double> GetNumber(const std::string& column) const = 0;
  // The trade's key (field 0); nothing when the row carries none.
  virtual std::optional<uint64_t> GetKey() const = 0;
};

class IChartViewServices {
 public:
  // Kinds of a market's tables: their catalog table types.
  static constexpr int kTradeTable = KvComm2::TableType::kAllTrades;
  static constexpr int kInstrumentTable = KvComm2::TableType::kInstruments;
  static constexpr int kHistoryTable = KvComm2::TableType::kHistory;

  virtual ~IChartViewServices() = default;

  // The name of the market's table of a kind; empty when there is none.
  virtual std::string FindTable(const std::string& market, int kind) = 0;
  virtual bool IsOnline() = 0;
  // One hold on the trade rows of an instrument (field 1 equal to the short name).
  virtual void Subscribe(const std::string& table, const std::string& shortName) = 0;
  virtual void Unsubscribe(const std::string& table, const std::string& shortName) = 0;
  // The view's own registration for a table's row changes.
  virtual void FollowTable(const std::string& table) = 0;
  virtual void UnfollowTables() = 0;
  virtual void EnableUpdates() = 0;
  // A query for bars of the history loader; its id, 0 when refused.
  virtual uint32_t RequestHistory(const CHistoryRequest& request) = 0;
  // Every query of this view.
  virtual void CancelHistory() = 0;
  // "I_MINSTEP" of the instrument row whose "I_NAME" is the short name.
  virtual std::optional<double> FindPriceStep(const std::string& market, const std::string& shortName) = 0;
  // The market's name in the catalog's "markets" dictionary.
  virtual std::wstring FindMarketName(const std::string& market) = 0;
};

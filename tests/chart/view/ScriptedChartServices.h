/*
 * Stands in for the chart view's services with two scripted markets, M1 and M2, and records what
 * the view asks of it so tests can check it afterwards. Subscriptions are counted per table and
 * name, history requests are logged, and each request gets an id from its place in that log.
 * CTradeRow answers column lookups from two maps, and Node builds a "graph" workspace node.
 */
#pragma once
// Scripted surroundings of the chart view: two markets' tables, a log of
// what the view asked for, trade rows by column name and workspace nodes.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/view/ChartViewServices.h"
#include "foundation/ConfigNode.h"

namespace KvTest {

class CScriptedServices : public IChartViewServices {
 public:
  std::string FindTable(const std::string& market, int kind) override {
    // Any market other than M1 and M2, or any other kind, yields an empty table name.
    if (market != "M1" && market != "M2") return {};
    switch (kind) {
      case kTradeTable: return "TRADES_" + market;
      case kInstrumentTable: return "SECURITIES_" + market;
      case kHistoryTable: return "HISTORY_" + market;
      default: return {};
    }
  }
  bool IsOnline() override { return online; }
  // Each pair is counted under the key "table/name"; a matched Subscribe and Unsubscribe leave the
  // key at 0, and an Unsubscribe alone drives it to -1.
  void Subscribe(const std::string& table, const std::string& name) override { ++holds[table + "/" + name]; }
  void Unsubscribe(const std::string& table, const std::string& name) override { --holds[table + "/" + name]; }
  void FollowTable(const std::string& table) override { followed.push_back(table); }
  void UnfollowTables() override { followed.clear(); }
  void EnableUpdates() override { ++enables; }
  uint32_t RequestHistory(const CHistoryRequest& request) override {
    requests.push_back(request);
    // The id is the log's size after the push, so the first request gets 1 and the second 2;
    // CancelHistory leaves the log untouched.
    return static_cast<uint32_t>(requests.size());
  }
  void CancelHistory() override { ++cancels; }
  // Both arguments are ignored: every instrument gets the same step, and none until a test sets
  // priceStep.
  std::optional<double> FindPriceStep(const std::string&, const std::string&) override { return priceStep; }
  std::wstring FindMarketName(const std::string& market) override {
    return market == "M1" ? L"\x0424\x043E\x043D\x0434\x043E\x0432\x044B\x0439" : L"";  // "Фондовый"
  }

  bool online = true;
  std::map<std::string, int> holds;
  std::vector<std::string> followed;
  int enables = 0;
  int cancels = 0;
  std::vector<CHistoryRequest> requests;
  std::optional<double> priceStep;
};

class CTradeRow : public IChartTradeRow {
 public:
  CTradeRow(std::string name, std::string date, std::string time, double price, double volume) {
    texts = {{"I_NAME", std::move(name)}, {"I_DATE", std::move(date)}, {"I_TIME", std::move(time)}};
    numbers = {{"I_LAST", price}, {"I_LASTVOLLOT", volume}};
  }
  std::optional<std::string> GetText(const std::string& column) const override {
    const auto found = texts.find(column);
    // A column missing from texts gives nullopt rather than an empty string.
    return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  std::optional<double> GetNumber(const std::string& column) const override {
    const auto found = numbers.find(column);
    return found == numbers.end() ? std::nullopt : std::optional<double>(found->second);
  }
  std::optional<uint64_t> GetKey() const override { return key; }
  std::map<std::string, std::string> texts;
  std::map<std::string, double> numbers;
  // Left empty unless a test sets it, so GetKey returns nullopt by default.
  std::optional<uint64_t> key;
};

inline std::unique_ptr<CConfigNode> Node(const char* market, const char* shortName) {
  auto node = CConfigNode::Create("graph");
  // A null argument leaves its attribute off the node.
  if (market != nullptr) node->SetAttribute("market", std::string_view(market));
  if (shortName != nullptr) node->SetAttribute("shortname", std::string_view(shortName));
  return node;
}

}  // namespace KvTest

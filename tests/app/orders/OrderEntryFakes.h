/*
 * Fakes the host the order form asks for its lists, catalog objects and tables. The four Fill
 * methods rebuild a combo sink from the public maps, and the instrument and account fills also
 * append a line to fills, so a test can tell which list depending on the market was refilled. The
 * constructor creates the orders table and its withdrawal table in the stub source and registers
 * the withdrawal in targets, where FindCatalogObject looks it up. GetTable hands out the stub's
 * tables, whose requests list records what the form sent, and Order builds rows for the orders
 * table.
 */
#pragma once
// A host for the order form's tests: two markets with their instruments, one
// client with an account on each, and an order table with its withdrawal in
// a stub data source whose requests are recorded. The lists it fills are
// logged, so a test sees which list a rule refilled.

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/orders/OrderEntryHost.h"
#include "controller/ComboSink.h"
#include "platform/CodePage1251.h"
#include "tests/tabledb/TableDbStubs.h"

namespace KvTest {

class CFakeOrderEntryHost : public IOrderEntryHost {
 public:
  // Client number shared by the client list, the keys of accounts and the I_CLIENT_NAME field of
  // Order rows, so an order's client always finds its accounts here.
  static constexpr uint32_t kClient = 7;
  // FillMarketCombo compares each market code with this to choose the first selection, since the
  // market list is keyed by display name rather than by code.
  static constexpr const wchar_t* kDefaultMarket = L"EQBR";

  // orders keeps the first table; the withdrawal table is not kept, because the form reaches it
  // through GetTable by the name the catalog lookup returns.
  CFakeOrderEntryHost() : source(nullptr) {
    using KvDb2Test::Column;
    orders = Make("ORDERS_EQBR", {Column(0, 19, "I_ORDER_NUMBER"), Column(1, 8, "TRADEBOARD"),
                                  Column(2, 8, "I_SHORTNAME"), Column(3, 8, "I_ACCOUNT"), Column(4, 8, "I_BROKERREF"),
                                  Column(5, 3, "I_DIRECTION"), Column(6, 5, "I_PRICE"), Column(7, 3, "I_PRICESIZE"),
                                  Column(8, 3, "I_CLIENT_NAME"), Column(9, 3, "I_ORDER_CONDITION"),
                                  Column(10, 3, "I_REMAINDER_SIZE"), Column(11, 3, "I_SYSTEM")});
    Make("WITHDRAW_ORDER_EQBR", {Column(0, 19, "I_RID"), Column(1, 19, "I_ORDER_NUMBER"), Column(2, 8, "I_ACCOUNT"),
                                 Column(3, 8, "I_SECBOARD")});
    // The key is the kind, type and parent that FindCatalogObject receives; a test that clears
    // targets leaves EditOrder with no withdrawal to send.
    targets[{5, 2, "EQBR"}] = "WITHDRAW_ORDER_EQBR";
  }

  // With no registry, the rules tests deliver row changes by calling OnRowsChanged on the form
  // themselves.
  CConsumerRegistry* GetConsumerRegistry() override { return nullptr; }
  void FillMarketCombo(IComboSink& combo, CMarketList& list) override {
    list.clear();
    combo.ResetContent();
    // Stays 0 when no code matches; otherwise it takes the index AddString returned for the
    // default market's name.
    int selected = 0;
    for (const auto& [name, code] : markets) {
      const int index = combo.AddString(name);
      list.emplace(name, code);
      if (code == kDefaultMarket) selected = index;
    }
    combo.SetCurSel(selected);
  }
  void FillClientCombo(IComboSink& combo, CClientList& list) override {
    // The whole client list is copied out and the first entry is selected.
    list = clients;
    combo.ResetContent();
    for (const auto& [name, number] : clients) combo.AddString(name);
    combo.SetCurSel(0);
  }
  void FillInstrumentCombo(const std::wstring& market, IComboSink& combo, CInstrumentList& list) override {
    // Logged before the lookup, so even a market with no instruments shows up, as a narrow text
    // such as "instruments EQBR".
    fills.push_back("instruments " + Platform::WideToCp1251(market));
    // operator[] adds an empty list for an unknown market, so the combo is left with no items
    // rather than failing.
    list = instruments[market];
    combo.ResetContent();
    for (const auto& [name, code] : list) combo.AddString(name);
    combo.SetCurSel(0);
  }
  void FillAccountCombo(const std::wstring& market, uint32_t client, IComboSink& combo) override {
    // Logged as market and client, e.g. "accounts BOND 7" once an alert moves the account list
    // onto the bond market.
    fills.push_back("accounts " + Platform::WideToCp1251(market) + " " + std::to_string(client));
    combo.ResetContent();
    for (const std::wstring& account : accounts[{market, client}]) combo.AddString(account);
    combo.SetCurSel(0);
  }
  // Maps a market code back to its display name by comparing CP1251 texts; an unknown code gives
  // an empty CValue.
  CValue GetMarketText(const CValue& code) override {
    for (const auto& [name, market] : markets)
      if (Platform::WideToCp1251(market) == code.ToText()) return CValue(Platform::WideToCp1251(name).c_str());
    return CValue();
  }
  std::string FindCatalogObject(int kind, int32_t type, const std::string& parent) override {
    const auto found = targets.find({kind, type, parent});
    // An empty name means there is no such catalog object.
    return found == targets.end() ? std::string() : found->second;
  }
  KvDb2::CTable* GetTable(const std::string& name) override { return source.GetTable(name); }
  // Both are no-ops, so a row keeps only the fields the form or Order set.
  void FillRowDefaults(const std::string&, KvDb2::CRow&) override {}
  void WndTextToField(IWindowTextSource&, KvDb2::CRow&, const std::string&, const std::string&) override {}

  // An order of ORDERS_EQBR on the user's account, as the server sends it.
  KvDb2::CRow Order(int64_t number, int32_t direction, double price, int32_t quantity) {
    // The number goes in by index as a 64-bit value; the condition, remainder and system fields
    // are left unset for a test to add.
    KvDb2::CRow row(*orders);
    row.SetField(0, CValue(static_cast<long long>(number)));
    row.SetFieldByAcronym(*orders, "TRADEBOARD", CValue("EQBR"));
    row.SetFieldByAcronym(*orders, "I_SHORTNAME", CValue("SBER"));
    row.SetFieldByAcronym(*orders, "I_ACCOUNT", CValue("L01-00000F00"));
    row.SetFieldByAcronym(*orders, "I_BROKERREF", CValue("IVANOV"));
    row.SetFieldByAcronym(*orders, "I_DIRECTION", CValue(direction));
    row.SetFieldByAcronym(*orders, "I_PRICE", CValue(price));
    row.SetFieldByAcronym(*orders, "I_PRICESIZE", CValue(quantity));
    row.SetFieldByAcronym(*orders, "I_CLIENT_NAME", CValue(kClient));
    return row;
  }

  // Display name -> code; the default market sorts after the first.
  CMarketList markets = {{L"Облигации", L"BOND"}, {L"Фондовый", L"EQBR"}};
  // Keyed by market code, the argument FillInstrumentCombo receives.
  std::map<std::wstring, CInstrumentList> instruments = {
      {L"EQBR", {{L"Газпром", L"GAZP"}, {L"Лукойл", L"LKOH"}, {L"Сбербанк", L"SBER"}}},
      {L"BOND", {{L"ОФЗ 26238", L"SU26238RMFS4"}}}};
  CClientList clients = {{L"Иванов Иван Иванович", kClient}};
  // Keyed by market code and client, so each market lists its own account for kClient.
  std::map<std::pair<std::wstring, uint32_t>, std::vector<std::wstring>> accounts = {
      {{L"EQBR", kClient}, {L"L01-00000F00  -  IVANOV"}}, {{L"BOND", kClient}, {L"L02-00000B00  -  IVANOV"}}};
  // Catalog objects by kind, type and parent.
  std::map<std::tuple<int, int32_t, std::string>, std::string> targets;
  // Only ever appended to here; tests clear it themselves before checking which fill a change
  // caused.
  std::vector<std::string> fills;
  KvDb2Test::CStubDataSource source;
  // Points into a table created by source.
  KvDb2::CTable* orders;

 private:
  KvDb2::CTable* Make(const std::string& name, const std::vector<KvDb2::CColumn>& columns) {
    // The table is opened before it is returned, and the flags are passed to the stub as they
    // stand.
    KvDb2::CTable* table = source.CreateTable(name, columns, false, false, true);
    table->Open();
    return table;
  }
};

}  // namespace KvTest

#pragma once
// What the window tests open their dialogs on: a source of two markets, four
// columns, and the settings sheet's pages with each proxy and security type.

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/InstrumentPickerModel.h"
#include "app/settings/SettingsModel.h"
#include "platform/CodePage1251.h"
#include "tabledb/Column.h"

namespace KvTest {

class CTwoMarkets : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override {
    markets = {{L"Акции", L"EQBR"}, {L"Фьючерсы", L"FUTS"}};
  }
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    if (market == L"EQBR") instruments = {{L"Газпром", L"GAZP"}, {L"Сбербанк", L"SBER"}};
    if (market == L"FUTS") instruments = {{L"РТС-12.26", L"RIZ6"}};
  }
};

inline std::vector<KvDb2::CColumn> FourColumns() {
  std::vector<KvDb2::CColumn> columns;
  for (uint32_t i = 0; i < 4; ++i)
    columns.emplace_back(i, "N" + std::to_string(i), 5, "A" + std::to_string(i), 0,
                         Platform::WideToCp1251(L"Столбец " + std::to_wstring(i)), 0, true, 0, false, false);
  return columns;
}

// A page of the settings sheet opened first, with the proxy's type and
// authentication and the security type the configuration holds.
struct SettingsPageCase {
  const char* name;
  int page;
  int32_t proxy;
  int32_t auth;
  int32_t security;
};
inline constexpr SettingsPageCase kSettingsPages[] = {
    {"connection", 0, 0, 0, 0},
    {"proxy_none", 1, 0, 0, 0},
    {"proxy_socks4", 1, 1, 0, 0},
    {"proxy_socks5_auth", 1, 2, 1, 0},
    {"proxy_https_auth", 1, 3, 1, 0},
    {"security_none", 2, 0, 0, 0},
    {"security_key_file", 2, 0, 0, kSecurityKeyFile},
    {"security_store", 2, 0, 0, kSecurityStore},
    {"general", 3, 0, 0, 0},
};

}  // namespace KvTest

#pragma once
// The "graph" view over a controller: a catalog with a market's trades,
// instruments and history, a controller that owns a history loader and a
// subscription registry and records what it sends, and frames for history
// replies and trade rows. The process zone and the chart's clock are both
// UTC+3, so the loader and the chart read local times alike.

#include <memory>
#include <string>

#include "chart/view/ChartView.h"
#include "tests/chart/ChartFixture.h"
#include "tests/controller/FeedFixture.h"
#include "tests/support/TimeZones.h"

namespace KvTest {

inline const char kChartCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="000003.00" name="Chart">
 <acronyms>
  <I_RID fieldtype="9"/>
  <I_NAME fieldtype="2" length="32"/>
  <I_LAST fieldtype="11"/>
  <I_OPEN fieldtype="11"/>
  <I_MAX fieldtype="11"/>
  <I_MIN fieldtype="11"/>
  <I_VOLLOT fieldtype="9"/>
  <I_LASTVOLLOT fieldtype="9"/>
  <I_MINSTEP fieldtype="11"/>
  <I_TIME fieldtype="2" length="8"/>
  <I_DATE fieldtype="2" length="10"/>
 </acronyms>
 <markets>
  <EQBR name="Shares"/>
 </markets>
 <tables>
  <SECURITIES_EQBR type="4">
   <parents><EQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_MINSTEP num="2"/></struct>
  </SECURITIES_EQBR>
  <ALLTRADES_EQBR type="2">
   <parents><EQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_TIME num="2"/><I_DATE num="3"/><I_LAST num="4"/><I_LASTVOLLOT num="5"/></struct>
  </ALLTRADES_EQBR>
  <HISTORY_EQBR type="7">
   <parents><EQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_DATE num="2"/><I_TIME num="3"/><I_OPEN num="4"/><I_MAX num="5"/><I_MIN num="6"/><I_LAST num="7"/><I_VOLLOT num="8"/></struct>
  </HISTORY_EQBR>
 </tables>
</catalog>
)";

class CChartViewController : public CFeedController {
 public:
  CChartViewController() : CFeedController(kChartCatalog) { Init(); }

  std::unique_ptr<CChartView> MakeView() {
    return std::make_unique<CChartView>(*this, m_loader.get(), m_registry.get(), MoscowClock());
  }
};

// A reply to history query `id` carrying bars of "DD.MM.YYYY" "HH:MM:SS" open,
// max, min, last, volume, written as "^~0`key~2`date~3`time~4`open..." records.
inline std::string HistoryBar(int key, const std::string& time, const std::string& open, const std::string& max,
                              const std::string& min, const std::string& last, int volume) {
  return "^~0`" + std::to_string(key) + "~2`05.12.2026~3`" + time + "~4`" + open + "~5`" + max + "~6`" + min +
         "~7`" + last + "~8`" + std::to_string(volume);
}

inline std::string HistoryReply(uint32_t id, const std::string& records) {
  return "|220^HISTORY_EQBR`" + std::to_string(id) + records + "|";
}

inline std::string TradeRow(const char* type, int key, const std::string& name, const std::string& time,
                            const std::string& date, const std::string& price, int volume) {
  return std::string("|") + type + "^ALLTRADES_EQBR^~0`" + std::to_string(key) + "~1`" + name + "~2`" + time +
         "~3`" + date + "~4`" + price + "~5`" + std::to_string(volume) + "|";
}

inline std::unique_ptr<CConfigNode> GraphNode(const char* market, const char* shortName) {
  auto node = CConfigNode::Create("graph");
  node->SetAttribute("market", std::string_view(market));
  node->SetAttribute("shortname", std::string_view(shortName));
  return node;
}

}  // namespace KvTest

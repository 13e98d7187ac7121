#pragma once
// The logic of the "graph" workspace view, apart from its window: a minute
// candle chart of one instrument's trades over a volume pane, filled from
// today's history and from live trade rows, with its zoom and scroll
// commands and its workspace node.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartCtrl.h"
#include "chart/view/ChartViewServices.h"
#include "controller/WorkspaceNames.h"
#include "platform/ScrollCodes.h"

class CConfigNode;

// Decimals that show every multiple of a price step exactly; 0 for no step.
int PriceStepDecimals(double step);

class CChartViewModel {
 public:
  static constexpr const auto& kNodeName = WorkspaceNode::kChart;
  static constexpr const auto& kMarketAttribute = WorkspaceAttribute::kMarket;
  static constexpr const auto& kShortNameAttribute = WorkspaceAttribute::kShortName;
  static constexpr char kPriceField[] = "I_LAST";
  static constexpr char kVolumeField[] = "I_LASTVOLLOT";
  static constexpr uint32_t kHistoryFields = CHistoryRequest::kLast | CHistoryRequest::kVolume |
                                            CHistoryRequest::kOpen | CHistoryRequest::kMax | CHistoryRequest::kMin;
  static constexpr int kSplitterHeight = 3;

  struct ScrollInfo {
    int min;
    int max;
    int page;
    int position;
  };

  // The host is the window the chart paints into; the clock gives today and
  // the local time of trade rows.
  CChartViewModel(IChartViewServices& services, IChartHost* host, CChartClock clock = CChartClock());
  ~CChartViewModel();
  CChartViewModel(const CChartViewModel&) = delete;
  CChartViewModel& operator=(const CChartViewModel&) = delete;

  std::unique_ptr<CConfigNode> SaveState() const;
  void RestoreState(const CConfigNode& node);
  std::wstring GetCaption();

  // A live trade row; `updated` for a row that changed in place.
  void OnRowData(const std::string& table, const IChartTradeRow& row, bool updated);
  // After the connection comes back.
  void Refresh();
  // The connection went down: the server dropped the subscriptions with it.
  void OnOffline() { m_subscribed = false; }
  void OnHistoryData(const CHistoryRequest& request, const CHistoryBar* bars, size_t count);
  void OnHistoryComplete(const CHistoryRequest& request);

  void ZoomOut();
  void ZoomIn();
  void ShowAll();
  // False while the thumb is dragged (the scroll bar keeps its own).
  bool GetScrollInfo(ScrollInfo& info) const;
  // A scroll code (platform/ScrollCodes.h); `track` is the thumb's position
  // for the thumb codes. SB_ENDSCROLL ends a thumb drag as its release does.
  void OnHScroll(int code, int track);

  CChartCtrl* GetChart() const { return m_chart.get(); }
  const std::string& GetMarket() const { return m_market; }
  const std::string& GetShortName() const { return m_shortName; }
  const std::wstring& GetSeriesId() const { return m_seriesId; }
  size_t GetPendingBarCount() const { return m_pending.size(); }
  // Keys of live trades the view remembers so as to take each trade once.
  size_t GetRememberedTradeCount() const { return m_takenKeys.size(); }

 private:
  void Release();
  void BuildChart();
  void RequestHistoryFrom(uint32_t from, uint32_t previousStart);
  // The price marker shows the decimals of the instrument's price step.
  void SetMarkerDecimals(double priceStep);
  // Once a trade opens a new bar, the bars before it are closed: their
  // points fold to the few that make the same bars.
  void FoldClosedBars(CChartSeriesData& series, uint32_t tradeTime);
  void Repaint();
  // Local date and time texts to UTC seconds; nothing for a malformed text.
  std::optional<uint32_t> ParseTradeTime(const std::string& time, const std::string& date);

  IChartViewServices& m_services;
  IChartHost* m_host;
  CChartClock m_clock;
  std::unique_ptr<CChartCtrl> m_chart;
  std::string m_market;
  std::string m_shortName;
  std::string m_tradeTable;
  std::wstring m_seriesId;
  bool m_subscribed = false;
  bool m_thumbTracking = false;
  std::vector<CHistoryBar> m_pending;
  // A trade table that keeps no rows reports a trade sent again (after a
  // reconnection, or changed) as a new one, with its own time. The series
  // takes no point earlier than its last one, so a trade can only be taken
  // twice within the second of the last point: the keys of the trades taken
  // in that second (ascending) are all that is remembered.
  uint32_t m_takenSecond = 0;
  std::vector<uint64_t> m_takenKeys;
  // The start of the first bar whose points are not folded yet.
  uint32_t m_unfoldedFrom = 0;
};

#pragma once
// The horizontal axis all panes of a chart share. It lays out a compressed
// time line: only the part of each local day that holds data, the days one
// after the other, so nights and weekends take no room. Positions along the
// line are seconds. It also holds the visible window, the scroll offset, the
// bar periods in use and the tick labels.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/ChartElement.h"

class CChartClock;

class CChartTimeAxis : public CChartElement {
 public:
  struct Day {
    uint32_t firstTime;  // the earliest and latest data time seen that day
    uint32_t lastTime;
    uint32_t spanStart;  // the laid-out part of the day
    uint32_t spanEnd;
    int offset;          // the span start's position on the line
    uint32_t dayStart;
    uint32_t dayEnd;
    // The span before the scroll offset, and what it was worked out from:
    // a layout redoes only the days whose data or periods changed.
    uint32_t laidStart = 0;
    uint32_t laidEnd = 0;
    uint32_t laidFirst = 0;
    uint32_t laidLast = 0;
    uint64_t laidPeriods = UINT64_MAX;
  };
  using LabelMap = std::map<int, std::wstring>;

  // The seconds steps between time labels, smallest first.
  static constexpr int kTickSteps[] = {1,    2,    5,    10,   30,    60,    120,   300,   600,
                                       900,  1800, 3600, 5400, 7200, 10800, 14400, 21600, 43200};

  // Without an owner the axis reads time from a clock of its own.
  CChartTimeAxis(CChartCtrl* owner, int labelGap);
  CChartTimeAxis(const CChartTimeAxis& other);
  CChartTimeAxis& operator=(const CChartTimeAxis& other);
  ~CChartTimeAxis() override = default;

  using CChartElement::SetRect;
  // Also lays the line out for the new width.
  void SetRect(int left, int top, int right, int bottom) override;
  bool Draw(ICanvas& canvas) override;

  void AddTime(uint32_t t);
  void SetBarPeriod(int period);
  void RemoveBarPeriod(int period);
  // 1 without periods, otherwise the largest.
  int GetBasePeriod() const;
  int GetHeight() const;
  int GetLabelGap() const { return m_labelGap; }

  void Layout();
  int TimeToX(uint32_t t);
  int PositionOf(uint32_t t, bool useCache);
  uint32_t TimeAt(int position) const;

  void GetVisibleRange(int& total, int& visible, int& end) const;
  uint32_t GetFirstVisibleTime() const { return m_firstVisible; }
  uint32_t GetLastVisibleTime() const { return m_lastVisible; }
  int GetTotal() const { return m_total; }
  int GetVisible() const { return m_visible; }
  int GetEnd() const { return m_end; }
  int GetScrollOffset() const { return m_scrollOffset; }
  void SetVisibleRange(int visible, int end);
  void ScrollForward();
  void ScrollBack();

  uint32_t GetFirstTime() const;
  uint32_t GetLastTime() const;
  const std::map<uint32_t, Day>& GetDays() const { return m_days; }

  // Builds the label maps and returns the time labels; the day labels come
  // out when there are days.
  const LabelMap& BuildLabels(const LabelMap** dayLabels);
  const LabelMap& GetTimeLabels() const { return m_timeLabels; }
  const LabelMap& GetDayLabels() const { return m_dayLabels; }

  int GetBarHalfWidth(int period) const;
  static int ChooseTickStep(int pixels, int64_t span, int labelWidth);

 private:
  using DayIterator = std::map<uint32_t, Day>::iterator;

  CChartClock& Clock() const { return *m_clock; }
  void BuildDayLabels(const Day& day, int charWidth);

  std::shared_ptr<CChartClock> m_ownClock;
  CChartClock* m_clock;
  int m_labelGap;
  LabelMap m_timeLabels;
  LabelMap m_dayLabels;
  std::map<uint32_t, Day> m_days;
  DayIterator m_cache;  // the last day used, or the map's end
  float m_scale = 1.0f;
  int m_total = 0;
  int m_visible = 0;
  uint32_t m_firstVisible = 0;
  uint32_t m_lastVisible = 0;
  int m_end = 0;
  int m_scrollOffset = 0;
  std::multiset<int> m_periods;
  uint64_t m_periodsVersion = 0;  // counts changes of the periods
  // The days in line order with the position where each ends, for finding
  // the day of a position by binary search; rebuilt by every layout and
  // unusable once a day is added after it.
  std::vector<std::pair<int64_t, const Day*>> m_line;
  bool m_lineValid = false;
};

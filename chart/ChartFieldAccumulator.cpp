/*
 * Keeps one field's bars current as points arrive and answers range and last-value queries from
 * them. Update floors each time to its bar start through the clock. It then either folds the value
 * into the newest bar or opens a new one, and widens the running range by what that bar now holds.
 * Rebuild clears everything and replays the whole history through Update. Update compares a point
 * only with the last bar, so bars stay in start order only when points arrive in time order, and
 * the window lookup's binary search needs that order.
 */
#include "chart/ChartFieldAccumulator.h"

#include <algorithm>

#include "chart/ChartClock.h"

CChartFieldAccumulator::CChartFieldAccumulator(CChartClock& clock, int kind, int period,
                                               bool zeroMeansMissing)
    : m_clock(clock), m_kind(kind), m_period(period), m_zeroMeansMissing(zeroMeansMissing) {}

// Widens the whole-history range by one value; where zero means missing, a zero leaves it
// unchanged.
void CChartFieldAccumulator::Count(float value) {
  if (m_zeroMeansMissing && value == 0) return;
  m_range.Widen(value, value);
}

void CChartFieldAccumulator::Update(float value, uint32_t time) {
  // A missing value neither opens a bar nor becomes a bar's low.
  if (m_zeroMeansMissing && value == 0) return;
  // Near 1970 the floor could fall before time 0.
  const auto start = static_cast<uint32_t>(std::max<int64_t>(0, m_clock.FloorToStep(time, m_period)));
  if (IsVolume()) {
    const int64_t amount = VolumeAmount(value);
    // Points in the same bar add to the newest bar: with a 60-second period, points at 10:00:05
    // and 10:00:50 local time share one bar.
    if (!m_volumeBars.empty() && m_volumeBars.back().start == start) {
      m_volumeBars.back().sum += amount;
    } else {
      m_volumeBars.push_back({start, amount});
    }
    // The running sum is counted, not the amount, and the range only widens: amounts 3 then 4
    // count 3 and then 7, and both stay in the range.
    Count(static_cast<float>(m_volumeBars.back().sum));
    return;
  }
  if (!m_priceBars.empty() && m_priceBars.back().start == start) {
    CChartPriceBar& bar = m_priceBars.back();
    bar.close = value;
    bar.high = std::max(bar.high, value);
    bar.low = std::min(bar.low, value);
  } else {
    m_priceBars.push_back({start, value, value, value, value});
  }
  const CChartPriceBar& bar = m_priceBars.back();
  // A bar's low only falls and its high only rises, so counting both keeps the range the union of
  // every bar's extremes.
  Count(bar.low);
  Count(bar.high);
}

void CChartFieldAccumulator::Rebuild(const std::vector<float>& values,
                                     const std::vector<uint32_t>& times) {
  m_priceBars.clear();
  m_volumeBars.clear();
  // Without this reset, values counted before the rebuild would stay in the range.
  m_range = CChartRange();
  // Entries past the end of the shorter vector are ignored.
  const size_t count = std::min(values.size(), times.size());
  for (size_t i = 0; i < count; ++i) Update(values[i], times[i]);
}

bool CChartFieldAccumulator::GetRange(float& min, float& max) const {
  if (m_range.empty) return false;
  min = m_range.min;
  max = m_range.max;
  return true;
}

// Bars are found by binary search on their start and scanned until a start passes last; a bar that
// starts before first is left out even if it covers first.
bool CChartFieldAccumulator::GetWindowRange(uint32_t first, uint32_t last, float& min,
                                            float& max) const {
  CChartRange range;
  if (IsVolume()) {
    for (auto it = FirstBarFrom(m_volumeBars, first); it != m_volumeBars.end() && it->start <= last; ++it) {
      const auto sum = static_cast<float>(it->sum);
      // Where zero means missing, a zero-sum bar is skipped, as it is in GetLastValue.
      if (m_zeroMeansMissing && sum == 0) continue;
      range.Widen(sum, sum);
    }
  } else {
    for (auto it = FirstBarFrom(m_priceBars, first); it != m_priceBars.end() && it->start <= last; ++it) {
      range.Widen(it->low, it->high);
    }
  }
  if (range.empty) return false;
  min = range.min;
  max = range.max;
  return true;
}

bool CChartFieldAccumulator::GetLastValue(double& value) const {
  if (IsVolume()) {
    for (auto it = m_volumeBars.rbegin(); it != m_volumeBars.rend(); ++it) {
      if (m_zeroMeansMissing && it->sum == 0) continue;
      value = static_cast<double>(it->sum);
      return true;
    }
    return false;
  }
  for (auto it = m_priceBars.rbegin(); it != m_priceBars.rend(); ++it) {
    if (m_zeroMeansMissing && it->close == 0) continue;
    value = it->close;
    return true;
  }
  return false;
}

#pragma once
// Folds one field's points into bars of a fixed period counted from local
// midnight: price bars (open, close, high, low) or volume bars (a 64-bit
// sum), kept up to date as points arrive.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class CChartClock;

struct CChartPriceBar {
  uint32_t start;
  float open;
  float close;
  float high;
  float low;
};

struct CChartVolumeBar {
  uint32_t start;
  int64_t sum;
};

// The smallest and largest of the values counted so far.
struct CChartRange {
  bool empty = true;
  float min = 0;
  float max = 0;

  void Widen(float low, float high) {
    if (empty) {
      min = low;
      max = high;
      empty = false;
    } else {
      min = std::min(min, low);
      max = std::max(max, high);
    }
  }
};

// The first of bars in time order that starts at or after t.
template <typename Bar>
typename std::vector<Bar>::const_iterator FirstBarFrom(const std::vector<Bar>& bars, uint32_t t) {
  return std::lower_bound(bars.begin(), bars.end(), t,
                          [](const Bar& bar, uint32_t time) { return bar.start < time; });
}

class CChartFieldAccumulator {
 public:
  // The histogram style makes volume bars; every other style price bars.
  static constexpr int kVolumeKind = 5;
  // A volume beyond this is no trade; it keeps sums far from 64-bit overflow.
  static constexpr float kMaxVolume = 1e15f;

  // What one value adds to a volume bar's sum.
  static int64_t VolumeAmount(float value) {
    return static_cast<int64_t>(std::clamp(value, -kMaxVolume, kMaxVolume));
  }

  CChartFieldAccumulator(CChartClock& clock, int kind, int period, bool zeroMeansMissing);

  int GetKind() const { return m_kind; }
  int GetPeriod() const { return m_period; }
  bool IsVolume() const { return m_kind == kVolumeKind; }

  void Update(float value, uint32_t time);
  // Clears the bars and feeds every value through the update in order.
  void Rebuild(const std::vector<float>& values, const std::vector<uint32_t>& times);

  const std::vector<CChartPriceBar>& GetPriceBars() const { return m_priceBars; }
  const std::vector<CChartVolumeBar>& GetVolumeBars() const { return m_volumeBars; }
  size_t GetBarCount() const { return IsVolume() ? m_volumeBars.size() : m_priceBars.size(); }

  // False while no bar has been counted.
  bool GetRange(float& min, float& max) const;
  // Over the bars starting in [first, last].
  bool GetWindowRange(uint32_t first, uint32_t last, float& min, float& max) const;
  // The close of the last price bar or the sum of the last volume bar, going
  // back over zeros when zero means missing.
  bool GetLastValue(double& value) const;

 private:
  void Count(float value);

  CChartClock& m_clock;
  int m_kind;
  int m_period;
  bool m_zeroMeansMissing;
  std::vector<CChartPriceBar> m_priceBars;
  std::vector<CChartVolumeBar> m_volumeBars;
  CChartRange m_range;
};

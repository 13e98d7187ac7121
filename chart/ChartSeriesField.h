#pragma once
// One named field of a data series: one value per point of the series, the
// range of the counted values, and the bar accumulators of the renderers
// that draw it as bars.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart/ChartFieldAccumulator.h"

class CChartSeriesData;
class CChartSeriesRenderer;

class CChartSeriesField {
 public:
  CChartSeriesField(CChartSeriesData* series, std::wstring name, std::wstring caption,
                    bool zeroMeansMissing);
  ~CChartSeriesField();
  CChartSeriesField(const CChartSeriesField&) = delete;
  CChartSeriesField& operator=(const CChartSeriesField&) = delete;

  // Counts the value into the range, appends it and updates every
  // accumulator; returns the new value's index.
  size_t AppendValue(float value, uint32_t time);
  // Inserts values at an index without touching the accumulators (the
  // series rebuilds them after a merge).
  void InsertValues(size_t index, const float* values, size_t count);
  // Puts `values` in the place of `count` values from `index`, without
  // touching the range or the accumulators: for a fold that keeps their bars.
  void ReplaceValues(size_t index, size_t count, const std::vector<float>& values);
  void RebuildAccumulators();

  const std::vector<float>& GetValues() const { return m_values; }
  const std::wstring& GetName() const { return m_name; }
  const std::wstring& GetCaption() const { return m_caption; }
  bool GetZeroMeansMissing() const { return m_zeroMeansMissing; }

  void AddAccumulator(const CChartSeriesRenderer* renderer, int style, int period);
  void RemoveAccumulator(const CChartSeriesRenderer* renderer);
  // Null when the renderer has none.
  const CChartFieldAccumulator* GetAccumulator(const CChartSeriesRenderer* renderer) const;
  // A renderer that draws the field's points as they are (boxes, a line, a
  // histogram without a period): while it does, the points must stay whole.
  void AddPointRenderer(const CChartSeriesRenderer* renderer);
  void RemovePointRenderer(const CChartSeriesRenderer* renderer);
  // True when the field has accumulators, no point renderer, and all of them
  // make bars of this period and of one kind, which `volume` then tells.
  bool GetBarKind(int period, bool& volume) const;

  // After a fold the points make the bars of that period and kind and nothing
  // else; they cannot be given back, so only such bars are drawn from them.
  void SetFolded(int period, bool volume);
  bool IsFolded() const { return m_folded.has_value(); }
  // Whether the points give exactly what a renderer of bars of this period
  // and kind, or of the points themselves, draws.
  bool ServesBars(int period, bool volume) const;
  bool ServesPoints() const { return !IsFolded(); }

  // The renderer's bars' range when it has an accumulator, else the field's
  // own; false while empty.
  bool GetRange(const CChartSeriesRenderer* renderer, float& min, float& max) const;
  // Over the values, or the renderer's bars, whose times lie in [first, last].
  bool GetWindowRange(const CChartSeriesRenderer* renderer, uint32_t first, uint32_t last,
                      float& min, float& max) const;
  bool GetLastValue(const CChartSeriesRenderer* renderer, double& value) const;

 private:
  void Count(float value);

  CChartSeriesData* m_series;
  std::wstring m_name;
  std::wstring m_caption;
  bool m_zeroMeansMissing;
  std::vector<float> m_values;
  CChartRange m_range;
  std::map<const CChartSeriesRenderer*, std::unique_ptr<CChartFieldAccumulator>> m_accumulators;
  std::set<const CChartSeriesRenderer*> m_pointRenderers;
  struct CFold {
    int period;
    bool volume;
  };
  std::optional<CFold> m_folded;
};

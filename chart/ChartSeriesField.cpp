/*
 * Stores one field's values, index for index with its series' times, along with a whole-history
 * range and one bar accumulator per renderer that draws the field as bars. AppendValue feeds each
 * new value to every accumulator. InsertValues and ReplaceValues change only the values:
 * accumulators see inserted points once RebuildAccumulators replays the values with the series'
 * times, as Merge does. Range and last-value queries go to the renderer's accumulator when it has
 * one; otherwise they scan the raw values. Point renderers and the fold record decide whether the
 * series may fold the field into bars.
 */
#include "chart/ChartSeriesField.h"

#include <algorithm>

#include "chart/ChartSeriesData.h"

CChartSeriesField::CChartSeriesField(CChartSeriesData* series, std::wstring name,
                                     std::wstring caption, bool zeroMeansMissing)
    : m_series(series), m_name(std::move(name)), m_caption(std::move(caption)),
      m_zeroMeansMissing(zeroMeansMissing) {}

CChartSeriesField::~CChartSeriesField() = default;

void CChartSeriesField::Count(float value) {
  if (m_zeroMeansMissing && value == 0) return;
  m_range.Widen(value, value);
}

size_t CChartSeriesField::AppendValue(float value, uint32_t time) {
  // The field's own range only ever widens; ReplaceValues does not touch it.
  Count(value);
  m_values.push_back(value);
  for (auto& [renderer, accumulator] : m_accumulators) accumulator->Update(value, time);
  return m_values.size() - 1;
}

void CChartSeriesField::InsertValues(size_t index, const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) Count(values[i]);
  // The caller keeps the series' times in step, and index must not exceed the value count.
  m_values.insert(m_values.begin() + static_cast<std::ptrdiff_t>(index), values, values + count);
}

void CChartSeriesField::ReplaceValues(size_t index, size_t count, const std::vector<float>& values) {
  const auto at = m_values.begin() + static_cast<std::ptrdiff_t>(index);
  // The overlap is overwritten in place, then the rest of the old span is erased or the rest of
  // the new values inserted: replacing 5 with 3 copies 3 and erases 2, replacing 5 with 7 copies 5
  // and inserts 2.
  const size_t common = std::min(count, values.size());
  std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(common), at);
  if (count > common) {
    m_values.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(count));
  } else {
    m_values.insert(at + static_cast<std::ptrdiff_t>(common), values.begin() + static_cast<std::ptrdiff_t>(common),
                    values.end());
  }
}

void CChartSeriesField::RebuildAccumulators() {
  // Values and times are replayed together; they line up because each field holds one value per
  // series time.
  for (auto& [renderer, accumulator] : m_accumulators) accumulator->Rebuild(m_values, m_series->GetTimes());
}

void CChartSeriesField::AddAccumulator(const CChartSeriesRenderer* renderer, int style, int period) {
  auto accumulator =
      std::make_unique<CChartFieldAccumulator>(m_series->GetClock(), style, period, m_zeroMeansMissing);
  // Built from the values already held, so a renderer added late still gets bars over the whole
  // history.
  accumulator->Rebuild(m_values, m_series->GetTimes());
  // A second call for the same renderer replaces its accumulator.
  m_accumulators[renderer] = std::move(accumulator);
}

void CChartSeriesField::RemoveAccumulator(const CChartSeriesRenderer* renderer) {
  m_accumulators.erase(renderer);
}

const CChartFieldAccumulator* CChartSeriesField::GetAccumulator(const CChartSeriesRenderer* renderer) const {
  const auto found = m_accumulators.find(renderer);
  return found == m_accumulators.end() ? nullptr : found->second.get();
}

void CChartSeriesField::AddPointRenderer(const CChartSeriesRenderer* renderer) {
  m_pointRenderers.insert(renderer);
}

void CChartSeriesField::RemovePointRenderer(const CChartSeriesRenderer* renderer) {
  m_pointRenderers.erase(renderer);
}

bool CChartSeriesField::GetBarKind(int period, bool& volume) const {
  // There is no bar kind when nothing draws bars, when anything draws points, or when the
  // accumulators disagree on period or on price versus volume.
  if (m_accumulators.empty() || !m_pointRenderers.empty()) return false;
  volume = m_accumulators.begin()->second->IsVolume();
  for (const auto& [renderer, accumulator] : m_accumulators) {
    if (accumulator->GetPeriod() != period || accumulator->IsVolume() != volume) return false;
  }
  return true;
}

void CChartSeriesField::SetFolded(int period, bool volume) { m_folded = CFold{period, volume}; }

bool CChartSeriesField::ServesBars(int period, bool volume) const {
  // A field never folded serves any bars; once folded, it serves only bars of the same period and
  // kind.
  return !m_folded || (m_folded->period == period && m_folded->volume == volume);
}

bool CChartSeriesField::GetRange(const CChartSeriesRenderer* renderer, float& min, float& max) const {
  // Without an accumulator, the range comes from the raw values instead.
  if (const CChartFieldAccumulator* accumulator = GetAccumulator(renderer)) {
    return accumulator->GetRange(min, max);
  }
  if (m_range.empty) return false;
  min = m_range.min;
  max = m_range.max;
  return true;
}

bool CChartSeriesField::GetWindowRange(const CChartSeriesRenderer* renderer, uint32_t first,
                                       uint32_t last, float& min, float& max) const {
  if (const CChartFieldAccumulator* accumulator = GetAccumulator(renderer)) {
    return accumulator->GetWindowRange(first, last, min, max);
  }
  size_t start = 0;
  size_t count = 0;
  // The series finds the points with times in [first, last]; their values are then scanned
  // directly, and missing zeros are skipped.
  if (!m_series->FindRange(first, last, start, count)) return false;
  CChartRange range;
  for (size_t i = start; i < start + count; ++i) {
    if (m_zeroMeansMissing && m_values[i] == 0) continue;
    range.Widen(m_values[i], m_values[i]);
  }
  if (range.empty) return false;
  min = range.min;
  max = range.max;
  return true;
}

bool CChartSeriesField::GetLastValue(const CChartSeriesRenderer* renderer, double& value) const {
  if (const CChartFieldAccumulator* accumulator = GetAccumulator(renderer)) {
    return accumulator->GetLastValue(value);
  }
  // Without an accumulator, the last raw value is returned, stepping back over zeros where zero
  // means missing.
  for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
    if (m_zeroMeansMissing && *it == 0) continue;
    value = *it;
    return true;
  }
  return false;
}

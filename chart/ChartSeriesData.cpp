#include "chart/ChartSeriesData.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartClock.h"
#include "chart/ChartCtrl.h"
#include "chart/ChartFieldAccumulator.h"

namespace {

// Values come from the server: one that is no finite number would poison
// every range and coordinate computed from the series.
bool AllFinite(const std::vector<float>& values) {
  return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
}

// What one field's points of one bar fold to: the values that make its bar,
// then the filler that adds nothing to it, up to the bar's folded length.
struct FoldedField {
  std::vector<float> values;
  float filler = 0;
};

// A price bar: its open, high, low and close (the first and the last alone
// for two values, the one for one), as the price accumulator counts them.
FoldedField FoldPrices(const float* values, size_t count, bool zeroMeansMissing) {
  FoldedField folded;
  float open = 0, high = 0, low = 0, close = 0;
  size_t counted = 0;
  for (size_t i = 0; i < count; ++i) {
    const float value = values[i];
    if (zeroMeansMissing && value == 0) continue;
    if (counted++ == 0) open = high = low = value;
    high = std::max(high, value);
    low = std::min(low, value);
    close = value;
  }
  if (counted == 1) folded.values = {open};
  if (counted == 2) folded.values = {open, close};
  if (counted > 2) folded.values = {open, high, low, close};
  // A zero counts where zero is not missing; the close again changes nothing.
  folded.filler = zeroMeansMissing ? 0.0f : close;
  return folded;
}

// A volume bar: amounts that add up to its sum, each a float that the volume
// accumulator takes whole; nothing when the values make no bar. False when
// the sum does not come out in a few amounts.
bool FoldVolumes(const float* values, size_t count, bool zeroMeansMissing, FoldedField& folded) {
  int64_t sum = 0;
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    if (zeroMeansMissing && values[i] == 0) continue;
    any = true;
    sum += CChartFieldAccumulator::VolumeAmount(values[i]);
  }
  folded.filler = 0;
  // Values that cancel out still make a bar, of sum 0; where zero counts,
  // the filler makes it.
  if (any && sum == 0 && zeroMeansMissing) folded.values = {1.0f, -1.0f};
  constexpr int kMostAmounts = 16;
  for (int64_t rest = sum; rest != 0;) {
    if (static_cast<int>(folded.values.size()) == kMostAmounts) return false;
    float amount = std::clamp(static_cast<float>(rest), -CChartFieldAccumulator::kMaxVolume,
                              CChartFieldAccumulator::kMaxVolume);
    // Toward zero, so that what is left keeps its sign.
    while (amount != 0 && (rest > 0 ? CChartFieldAccumulator::VolumeAmount(amount) > rest
                                    : CChartFieldAccumulator::VolumeAmount(amount) < rest)) {
      amount = std::nextafter(amount, 0.0f);
    }
    if (CChartFieldAccumulator::VolumeAmount(amount) == 0) return false;
    folded.values.push_back(amount);
    rest -= CChartFieldAccumulator::VolumeAmount(amount);
  }
  return true;
}

}  // namespace

CChartSeriesData::CChartSeriesData(CChartCtrl* owner, std::wstring id, std::wstring name)
    : m_owner(owner), m_id(std::move(id)), m_name(std::move(name)) {
  if (m_owner != nullptr) {
    m_clock = &m_owner->GetClock();
  } else {
    m_ownClock = std::make_unique<CChartClock>();
    m_clock = m_ownClock.get();
  }
  m_times.reserve(256);
}

CChartSeriesData::~CChartSeriesData() = default;

int CChartSeriesData::AddField(std::unique_ptr<CChartSeriesField> field) {
  m_fields.push_back(std::move(field));
  return static_cast<int>(m_fields.size()) - 1;
}

CChartSeriesField* CChartSeriesData::GetField(int index) const {
  if (index < 0 || index >= GetFieldCount()) return nullptr;
  return m_fields[static_cast<size_t>(index)].get();
}

int CChartSeriesData::FindFieldIndex(const std::wstring& name) const {
  for (size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

CChartSeriesField* CChartSeriesData::FindField(const std::wstring& name) const {
  return GetField(FindFieldIndex(name));
}

size_t CChartSeriesData::AppendPoint(uint32_t time, const std::vector<float>& values) {
  if (!m_times.empty() && time < m_times.back()) return 0;
  if (values.size() != m_fields.size() || !AllFinite(values)) return 0;
  m_times.push_back(time);
  for (size_t i = 0; i < m_fields.size(); ++i) m_fields[i]->AppendValue(values[i], time);
  return m_times.size();
}

void CChartSeriesData::AddTimeToAxis(uint32_t t) {
  if (m_owner != nullptr) m_owner->GetTimeAxis().AddTime(t);
}

size_t CChartSeriesData::Merge(const std::vector<uint32_t>& times,
                               const std::vector<std::vector<float>>& values, int fieldCount) {
  // A block that does not fit the fields would break their alignment with the times.
  if (times.empty() || fieldCount != GetFieldCount() || values.size() != m_fields.size()) return 0;
  for (const auto& column : values) {
    if (column.size() != times.size() || !AllFinite(column)) return 0;
  }
  if (!std::is_sorted(times.begin(), times.end())) return 0;

  size_t taken = 0;
  if (m_times.empty() || m_times.back() <= times.front()) {
    m_times.insert(m_times.end(), times.begin(), times.end());
    for (size_t f = 0; f < m_fields.size(); ++f) {
      m_fields[f]->InsertValues(m_fields[f]->GetValues().size(), values[f].data(), times.size());
    }
    taken = times.size();
  } else {
    const size_t pos = static_cast<size_t>(
        std::lower_bound(m_times.begin(), m_times.end(), times.front()) - m_times.begin());
    const size_t k = static_cast<size_t>(
        std::lower_bound(times.begin(), times.end(), m_times[pos]) - times.begin());
    if (k == 0) return 0;
    m_times.insert(m_times.begin() + static_cast<std::ptrdiff_t>(pos), times.begin(),
                   times.begin() + static_cast<std::ptrdiff_t>(k));
    for (size_t f = 0; f < m_fields.size(); ++f) m_fields[f]->InsertValues(pos, values[f].data(), k);
    taken = k;
  }
  for (size_t i = 0; i < taken; ++i) AddTimeToAxis(times[i]);
  for (auto& field : m_fields) field->RebuildAccumulators();
  return taken;
}

size_t CChartSeriesData::FoldBars(uint32_t from, uint32_t before, int period) {
  if (period < 1 || from >= before || m_fields.empty()) return 0;
  std::vector<bool> volume(m_fields.size());
  for (size_t f = 0; f < m_fields.size(); ++f) {
    bool kind = false;
    if (!m_fields[f]->GetBarKind(period, kind) || !m_fields[f]->ServesBars(period, kind)) return 0;
    volume[f] = kind;
  }
  const auto first = static_cast<size_t>(std::lower_bound(m_times.begin(), m_times.end(), from) - m_times.begin());
  const auto end = static_cast<size_t>(std::lower_bound(m_times.begin(), m_times.end(), before) - m_times.begin());
  if (end - first < 2) return 0;

  // The range's new times and values, bar by bar; a bar that folds to no
  // fewer points is copied as it is.
  const auto barOf = [&](uint32_t t) { return m_clock->FloorToStep(t, period); };
  std::vector<uint32_t> times;
  std::vector<std::vector<float>> values(m_fields.size());
  std::vector<FoldedField> folded(m_fields.size());
  for (size_t begin = first; begin < end;) {
    const int64_t bar = barOf(m_times[begin]);
    size_t next = begin + 1;
    while (next < end && barOf(m_times[next]) == bar) ++next;
    const size_t count = next - begin;
    size_t length = 0;
    bool whole = true;
    for (size_t f = 0; f < m_fields.size() && whole; ++f) {
      const float* field = m_fields[f]->GetValues().data() + begin;
      const bool zeroMeansMissing = m_fields[f]->GetZeroMeansMissing();
      if (volume[f]) {
        folded[f] = FoldedField();
        whole = FoldVolumes(field, count, zeroMeansMissing, folded[f]);
      } else {
        folded[f] = FoldPrices(field, count, zeroMeansMissing);
      }
      length = std::max(length, folded[f].values.size());
      // Where zero counts, a bar exists for any point: one point keeps it.
      if (!zeroMeansMissing) length = std::max<size_t>(length, 1);
    }
    if (!whole || length >= count) {
      times.insert(times.end(), m_times.begin() + static_cast<std::ptrdiff_t>(begin),
                   m_times.begin() + static_cast<std::ptrdiff_t>(next));
      for (size_t f = 0; f < m_fields.size(); ++f) {
        const auto& field = m_fields[f]->GetValues();
        values[f].insert(values[f].end(), field.begin() + static_cast<std::ptrdiff_t>(begin),
                         field.begin() + static_cast<std::ptrdiff_t>(next));
      }
    } else if (length > 0) {
      // The first times of the bar, and its last.
      times.insert(times.end(), m_times.begin() + static_cast<std::ptrdiff_t>(begin),
                   m_times.begin() + static_cast<std::ptrdiff_t>(begin + length - 1));
      times.push_back(m_times[next - 1]);
      for (size_t f = 0; f < m_fields.size(); ++f) {
        values[f].insert(values[f].end(), folded[f].values.begin(), folded[f].values.end());
        values[f].insert(values[f].end(), length - folded[f].values.size(), folded[f].filler);
      }
    }
    begin = next;
  }

  const size_t removed = (end - first) - times.size();
  if (removed == 0) return 0;
  const auto at = m_times.begin() + static_cast<std::ptrdiff_t>(first);
  std::copy(times.begin(), times.end(), at);
  m_times.erase(at + static_cast<std::ptrdiff_t>(times.size()), at + static_cast<std::ptrdiff_t>(end - first));
  for (size_t f = 0; f < m_fields.size(); ++f) {
    m_fields[f]->ReplaceValues(first, end - first, values[f]);
    m_fields[f]->SetFolded(period, volume[f]);
  }
  return removed;
}

bool CChartSeriesData::ContainsAll(uint32_t first, uint32_t last) const {
  return !m_times.empty() && first <= m_times.front() && last >= m_times.back();
}

bool CChartSeriesData::FindRange(uint32_t first, uint32_t last, size_t& start, size_t& count) const {
  if (first > last) return false;
  const auto begin = std::lower_bound(m_times.begin(), m_times.end(), first);
  const auto end = std::upper_bound(begin, m_times.end(), last);
  if (begin == end) return false;
  start = static_cast<size_t>(begin - m_times.begin());
  count = static_cast<size_t>(end - begin);
  return true;
}

void CChartSeriesData::SetWindowFrom(uint32_t t) {
  if (m_windowFrom != 0 && t > m_windowFrom) return;
  m_windowFrom = t;
}

void CChartSeriesData::SetWindowTo(uint32_t t) {
  if (t == 0) t = static_cast<uint32_t>(m_clock->Now());
  if (m_windowTo != 0 && t < m_windowTo) return;
  m_windowTo = t;
}

uint32_t CChartSeriesData::GetEndTime() const {
  const uint32_t last = m_times.empty() ? 0 : m_times.back();
  return std::max(last, m_windowTo);
}

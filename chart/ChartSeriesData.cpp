#include "chart/ChartSeriesData.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartClock.h"
#include "chart/ChartCtrl.h"

namespace {

// Values come from the server: one that is no finite number would poison
// every range and coordinate computed from the series.
bool AllFinite(const std::vector<float>& values) {
  return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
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

#pragma once
// One instrument's time-ordered points: one time per point and, per named
// field, one value per point. Every field holds exactly as many values as
// the series holds times.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartSeriesField.h"

class CChartClock;
class CChartCtrl;

class CChartSeriesData {
 public:
  // A series without an owner reads time from a clock of its own.
  CChartSeriesData(CChartCtrl* owner, std::wstring id, std::wstring name);
  ~CChartSeriesData();
  CChartSeriesData(const CChartSeriesData&) = delete;
  CChartSeriesData& operator=(const CChartSeriesData&) = delete;

  // Takes ownership; returns the field's index.
  int AddField(std::unique_ptr<CChartSeriesField> field);
  CChartSeriesField* GetField(int index) const;
  int FindFieldIndex(const std::wstring& name) const;
  CChartSeriesField* FindField(const std::wstring& name) const;
  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  size_t GetPointCount() const { return m_times.size(); }
  const std::vector<uint32_t>& GetTimes() const { return m_times; }

  const std::wstring& GetId() const { return m_id; }
  const std::wstring& GetName() const { return m_name; }
  CChartCtrl* GetOwner() const { return m_owner; }
  CChartClock& GetClock() const { return *m_clock; }

  // Appends one point, one value per field; 0 (nothing changes) when the
  // time is earlier than the last point's, the value count is not the field
  // count or a value is no finite number; otherwise the new point count.
  size_t AppendPoint(uint32_t time, const std::vector<float>& values);
  // Merges a block of ascending times with one value vector per field
  // (field count vectors, each as long as the times, finite values). New points go after
  // the last point, or fill in before the points held; points held are never
  // replaced. Returns the number of points taken over, 0 when nothing changed.
  size_t Merge(const std::vector<uint32_t>& times, const std::vector<std::vector<float>>& values,
               int fieldCount);

  // Folds the points whose times lie in [from, before), bar by bar of
  // `period` seconds counted from local midnight, into the fewest points that
  // make the same bars: for each field its open, high, low and close, or
  // amounts that add up to its volume, as its accumulators count them (a
  // zero that counts as missing stays missing). A bar keeps the times of its
  // first and last points. Only a series every field of which is drawn only
  // as bars of that period, of one kind, is folded: a line through the points
  // would lose those between. From then on its fields serve only such bars.
  // Returns the number of points removed.
  size_t FoldBars(uint32_t from, uint32_t before, int period);

  bool ContainsAll(uint32_t first, uint32_t last) const;
  // The index of the first point at or after first and the number of points
  // up to and including last; false when none lies in [first, last].
  bool FindRange(uint32_t first, uint32_t last, size_t& start, size_t& count) const;

  uint32_t GetWindowFrom() const { return m_windowFrom; }
  uint32_t GetWindowTo() const { return m_windowTo; }
  // Keeps the earliest start.
  void SetWindowFrom(uint32_t t);
  // Keeps the latest end; 0 means now.
  void SetWindowTo(uint32_t t);
  void ClearWindow() { m_windowFrom = m_windowTo = 0; }
  // The later of the last point's time and the window's end.
  uint32_t GetEndTime() const;

 private:
  void AddTimeToAxis(uint32_t t);

  CChartCtrl* m_owner;
  std::unique_ptr<CChartClock> m_ownClock;
  CChartClock* m_clock;
  std::wstring m_id;
  std::wstring m_name;
  std::vector<uint32_t> m_times;
  std::vector<std::unique_ptr<CChartSeriesField>> m_fields;
  uint32_t m_windowFrom = 0;
  uint32_t m_windowTo = 0;
};

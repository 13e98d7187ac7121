#pragma once
// A chart in a fixed zone (UTC+3 all year) and at a fixed moment, hosted by
// a recording window, with helpers to make times of its local days.

#include <cstdint>
#include <memory>

#include "chart/ChartCtrl.h"
#include "tests/chart/RecordingCanvas.h"
#include "tests/support/TimeZones.h"

namespace KvTest {

// 5 December 2026 00:00 local (UTC+3) as UTC seconds.
constexpr uint32_t kDay1 = 1796418000;
constexpr uint32_t kDay2 = kDay1 + 86400;
// Now: 5 December 2026 19:00 local.
constexpr int64_t kNow = kDay1 + 19 * 3600;

constexpr uint32_t At(uint32_t day, int hours, int minutes, int seconds) {
  return day + static_cast<uint32_t>(hours * 3600 + minutes * 60 + seconds);
}

inline CChartClock MoscowClock() {
  return CChartClock(MoscowZone(), [] { return kNow; });
}

inline std::unique_ptr<CChartCtrl> MakeChart(CRecordingHost& host, int splitter = 3) {
  return std::make_unique<CChartCtrl>(&host, splitter, MoscowClock());
}

}  // namespace KvTest

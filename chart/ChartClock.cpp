/*
 * Routes time questions to a time-zone converter and a local-offset calculator built from the same
 * zone, and reads the current moment through a replaceable function.
 */
#include "chart/ChartClock.h"

#include <utility>

// The default converter is used together with offsets built from the system's zone.
CChartClock::CChartClock()
    : m_offsets(Platform::GetTimeZoneInformation()),
      m_now([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

CChartClock::CChartClock(const TIME_ZONE_INFORMATION& zone, NowFunction now)
    : m_converter(zone), m_offsets(zone), m_now(std::move(now)) {}

int64_t CChartClock::Now() const { return m_now(); }

int64_t CChartClock::GetDayStart(int64_t t) { return m_offsets.GetDayStart(t); }

int64_t CChartClock::FloorToStep(int64_t t, int64_t step) { return m_offsets.FloorToStep(t, step); }

// The converter reports success as 0.
bool CChartClock::ToLocal(int64_t t, std::tm& out) { return m_converter.ToLocal(t, out) == 0; }

int64_t CChartClock::FromLocal(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  // A value of -1 leaves the daylight-saving choice to the conversion.
  time.tm_isdst = -1;
  return m_converter.FromTm(time, true);
}

#pragma once
// Time-zone records for tests, and a scoped TZ setting so the C runtime's own
// conversion can serve as the reference.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/TimeZone.h"

namespace KvTest {

inline SYSTEMTIME NthWeekday(WORD month, WORD week, WORD weekday, WORD hour) {
  SYSTEMTIME date;
  date.wMonth = month;
  date.wDay = week;
  date.wDayOfWeek = weekday;
  date.wHour = hour;
  return date;
}

// A zone an hour ahead in daylight time, from start to end each year.
inline TIME_ZONE_INFORMATION DaylightZone(LONG bias, SYSTEMTIME start, SYSTEMTIME end) {
  TIME_ZONE_INFORMATION zone;
  zone.Bias = bias;
  zone.DaylightDate = start;
  zone.StandardDate = end;
  zone.DaylightBias = -60;
  return zone;
}

// UTC+3 all year.
inline TIME_ZONE_INFORMATION MoscowZone() {
  TIME_ZONE_INFORMATION zone;
  zone.Bias = -180;
  return zone;
}

// UTC+1; daylight time from the last Sunday of March 02:00 to the last Sunday
// of October 03:00: "CET-1CEST,M3.5.0,M10.5.0/3".
inline TIME_ZONE_INFORMATION CentralEuropeZone() {
  return DaylightZone(-60, NthWeekday(3, 5, 0, 2), NthWeekday(10, 5, 0, 3));
}

// UTC+10; daylight time from the first Sunday of October 02:00 to the first
// Sunday of April 03:00, across the turn of the year: "AEST-10AEDT,M10.1.0,M4.1.0/3".
inline TIME_ZONE_INFORMATION SydneyZone() {
  return DaylightZone(-600, NthWeekday(10, 1, 0, 2), NthWeekday(4, 1, 0, 3));
}

// UTC-3 whose clocks change at local midnight, so one midnight never shows:
// "<-03>3<-02>,M3.5.0/0,M10.5.0/0".
inline TIME_ZONE_INFORMATION MidnightSwitchZone() {
  return DaylightZone(180, NthWeekday(3, 5, 0, 0), NthWeekday(10, 5, 0, 0));
}

// UTC-1 in winter, UTC in summer, whose clocks fall back from 01:00 onto
// midnight, so one midnight shows twice: "<-01>1<+00>,M3.5.0/0,M10.5.0/1".
inline TIME_ZONE_INFORMATION MidnightFallBackZone() {
  return DaylightZone(60, NthWeekday(3, 5, 0, 0), NthWeekday(10, 5, 0, 1));
}

// UTC+10:30 whose clocks move by half an hour: daylight time (UTC+11) from
// the first Sunday of October 02:00 to the first Sunday of April 02:00:
// "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0".
inline TIME_ZONE_INFORMATION LordHoweZone() {
  TIME_ZONE_INFORMATION zone = DaylightZone(-630, NthWeekday(10, 1, 0, 2), NthWeekday(4, 1, 0, 2));
  zone.DaylightBias = -30;
  return zone;
}

// Sets TZ for its lifetime; the C runtime then converts under that rule.
class CScopedTz {
 public:
  explicit CScopedTz(const char* rule) {
    if (const char* old = std::getenv("TZ")) m_previous = old;
    setenv("TZ", rule, 1);
    tzset();
  }
  ~CScopedTz() {
    if (m_previous) setenv("TZ", m_previous->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  CScopedTz(const CScopedTz&) = delete;
  CScopedTz& operator=(const CScopedTz&) = delete;

 private:
  std::optional<std::string> m_previous;
};

}  // namespace KvTest

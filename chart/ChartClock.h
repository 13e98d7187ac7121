#pragma once
// The chart's view of time: the current moment and the local calendar of one
// time zone. Charts built for tests are given a fixed zone and a fixed now.

#include <cstdint>
#include <ctime>
#include <functional>

#include "foundation/LocalTime.h"
#include "foundation/TimeZoneConverter.h"

class CChartClock {
 public:
  using NowFunction = std::function<int64_t()>;

  // The system's zone and clock.
  CChartClock();
  CChartClock(const TIME_ZONE_INFORMATION& zone, NowFunction now);

  // Seconds since 1970-01-01 UTC.
  int64_t Now() const;
  // The UTC time of the local midnight that began t's day.
  int64_t GetDayStart(int64_t t);
  // t floored to a step counted from local midnight; a step below 1 leaves t.
  int64_t FloorToStep(int64_t t, int64_t step);
  // Broken-down local time; false when t is out of range.
  bool ToLocal(int64_t t, std::tm& out);
  // Seconds of a local date and time, daylight saving decided by the zone's
  // rules; -1 when out of range.
  int64_t FromLocal(int year, int month, int day, int hour, int minute, int second);

 private:
  CTimeZoneConverter m_converter;
  CLocalTimeOffsets m_offsets;
  NowFunction m_now;
};

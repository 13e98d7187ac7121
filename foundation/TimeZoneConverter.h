#pragma once
// Conversion between UTC time values and broken-down UTC or local time under
// one time-zone record, daylight-saving transitions included. Time values are
// 64-bit seconds since 1 January 1970 UTC; times before 1970 work too.

#include <cstdint>
#include <ctime>

#include "platform/TimeZone.h"

class CTimeZoneConverter {
 public:
  // Times further from 1970 than this (about a billion years) are out of
  // range: far inside what a broken-down year holds, and far from overflow.
  static constexpr int64_t kMaxTime = int64_t{1} << 55;

  // The zone this system runs in.
  CTimeZoneConverter();
  explicit CTimeZoneConverter(const TIME_ZONE_INFORMATION& zone);

  enum class Transition { Start, End };
  // Fills the cache of one transition for a year (minus 1900). An absolute
  // date is month and day; otherwise the week-th (5 = last) weekday of month.
  void ComputeTransition(Transition which, bool absoluteDate, int year, int month, int week,
                         int weekday, int day, int hour, int minute, int second,
                         int millisecond);

  // Whether a broken-down local standard time lies in daylight time.
  bool IsDst(const std::tm& localStandard);

  // Seconds to add to UTC to get local time at moment t (standard time out of range).
  int GetOffset(int64_t t);

  // 0, or EINVAL (fields -1) when t lies beyond what a broken-down time holds.
  int ToUtcTm(int64_t t, std::tm& out) const;
  int ToLocal(int64_t t, std::tm& out);

  // The time value of a broken-down time (local or UTC), which is normalised
  // in place; -1 with the time untouched when it lies out of range. A local
  // time with a negative daylight flag is taken as daylight time when it
  // lies in daylight time.
  int64_t FromTm(std::tm& time, bool local);

 private:
  struct TransitionCache {
    int year = -1;  // minus 1900; -1: empty
    int64_t dayOfYear = 0;
    int64_t milliseconds = 0;
  };

  void ComputeTransitions(int year);

  TIME_ZONE_INFORMATION m_zone;
  bool m_daylight = false;
  int m_daylightBias = 0;  // seconds added to the zone bias in daylight time
  int m_zoneBias = 0;      // seconds: UTC = local standard time + zone bias
  TransitionCache m_start;
  TransitionCache m_end;
};

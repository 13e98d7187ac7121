#pragma once
// The time-zone record of the original platform, built from this system's
// own rule: the TZ variable, else the rule at the end of /etc/localtime, else
// the current offset without daylight saving.

#include <optional>
#include <string>
#include <string_view>

#include "platform/SystemTime.h"
#include "platform/WinTypes.h"

// UTC = local time + Bias (minutes); in daylight time + DaylightBias too.
// A transition date with year 0 is the wDay-th (1-5, 5 = last) weekday
// wDayOfWeek of wMonth; with another year it is that month and day every
// year. The daylight date is in local standard time, the standard date in
// local daylight time. A transition hour may exceed 23 (it then falls on a
// later day). A month of 0 means no daylight saving.
struct TIME_ZONE_INFORMATION {
  LONG Bias = 0;
  std::wstring StandardName;
  SYSTEMTIME StandardDate;
  LONG StandardBias = 0;
  std::wstring DaylightName;
  SYSTEMTIME DaylightDate;
  LONG DaylightBias = 0;
};

namespace Platform {

// The zone this system runs in; never fails (UTC when nothing else is known).
TIME_ZONE_INFORMATION GetTimeZoneInformation();

// A POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3". Nothing when the text is
// not such a rule or uses what the record cannot hold (day-number dates
// counting 29 February, transitions at negative hours).
std::optional<TIME_ZONE_INFORMATION> ParsePosixTimeZone(std::string_view rule);

// The POSIX rule at the end of a compiled zone file (version 2 and later);
// nothing when the file cannot be read or has none.
std::optional<std::string> ReadZoneFileRule(const std::string& path);

}  // namespace Platform

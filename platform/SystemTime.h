#pragma once
// The wall clock as the original platform hands it out: a broken-down time of
// eight 16-bit fields, in UTC or in the machine's local time zone.

#include <cstdint>

struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;      // 1 to 12
  uint16_t wDayOfWeek;  // 0 = Sunday
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is sixteen bytes wherever it is hashed or seeded");

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);

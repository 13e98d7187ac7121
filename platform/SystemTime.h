#pragma once
// A calendar date and time of day as the original platform's time services
// hold it, and the wall clock read into it, in UTC or in the machine's local
// time zone.

#include "platform/WinTypes.h"

struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;      // 1-12
  WORD wDayOfWeek = 0;  // 0 = Sunday
  WORD wDay = 0;        // 1-31
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is sixteen bytes wherever it is hashed or seeded");

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);

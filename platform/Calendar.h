#pragma once
// Proleptic Gregorian calendar arithmetic over eras of 400 years (146097
// days), so dates far from 1970 need no loops or tables.

#include <cstdint>

namespace Platform {

struct CivilDate {
  int64_t year;
  int month;  // 1-12
  int day;    // 1-31
};

// Division rounding toward minus infinity, and its remainder (the sign of b),
// so times before 1970 fall into the right day.
int64_t FloorDiv(int64_t a, int64_t b);
int64_t FloorMod(int64_t a, int64_t b);

bool IsLeapYear(int64_t year);
// 1-12 only.
int DaysInMonth(int64_t year, int month);
// Days from 1 January 1970; negative before it.
int64_t DaysFromCivil(int64_t year, int month, int day);
CivilDate CivilFromDays(int64_t days);

}  // namespace Platform

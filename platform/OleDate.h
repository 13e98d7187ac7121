#pragma once
// OLE dates: days since 30.12.1899 as a double, the time of day in the
// fraction (counted away from zero for days before that date). Valid from
// 1 January 100 to 31 December 9999, to the second.

#include "platform/SystemTime.h"

// Nonzero on success. Fails for a field outside its calendar range (the day
// within its month) or a year outside 100..9999; wDayOfWeek is ignored.
int SystemTimeToVariantTime(const SYSTEMTIME* time, double* date);
// Nonzero on success, rounding to the nearest second. Fails for a date
// outside the valid range.
int VariantTimeToSystemTime(double date, SYSTEMTIME* time);

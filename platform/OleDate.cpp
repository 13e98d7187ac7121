#include "platform/OleDate.h"

#include <cmath>
#include <cstdint>

namespace {

// Day 0 of the OLE calendar, 30.12.1899, counted from 1.1.1970.
constexpr int64_t kOleEpochFromUnix = -25569;
constexpr double kFirstDate = -657434.0;  // 1.1.100
constexpr double kEndDate = 2958466.0;    // 1.1.10000
constexpr int64_t kSecondsPerDay = 86400;

bool IsLeap(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Proleptic Gregorian calendar over eras of 400 years (146097 days), so the
// arithmetic needs no loops or tables.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, int* month, int* day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  *month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

}  // namespace

int SystemTimeToVariantTime(const SYSTEMTIME* time, double* date) {
  if (time == nullptr || date == nullptr) return 0;
  const SYSTEMTIME& t = *time;
  if (t.wYear < 100 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999)
    return 0;
  const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kOleEpochFromUnix;
  const double fraction =
      static_cast<double>(t.wHour * 3600 + t.wMinute * 60 + t.wSecond) / kSecondsPerDay;
  *date = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
  return 1;
}

int VariantTimeToSystemTime(double date, SYSTEMTIME* time) {
  if (time == nullptr || !(date >= kFirstDate && date < kEndDate)) return 0;
  const double whole = std::trunc(date);
  int64_t days = static_cast<int64_t>(whole);
  int64_t seconds = std::llround(std::fabs(date - whole) * kSecondsPerDay);
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;
  }
  int64_t year;
  int month;
  int day;
  const int64_t unixDays = days + kOleEpochFromUnix;
  CivilFromDays(unixDays, &year, &month, &day);
  if (year < 100 || year > 9999) return 0;
  time->wYear = static_cast<uint16_t>(year);
  time->wMonth = static_cast<uint16_t>(month);
  time->wDayOfWeek = static_cast<uint16_t>(((unixDays + 4) % 7 + 7) % 7);  // 1.1.1970 was a Thursday
  time->wDay = static_cast<uint16_t>(day);
  time->wHour = static_cast<uint16_t>(seconds / 3600);
  time->wMinute = static_cast<uint16_t>(seconds / 60 % 60);
  time->wSecond = static_cast<uint16_t>(seconds % 60);
  time->wMilliseconds = 0;
  return 1;
}

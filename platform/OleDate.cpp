/*
 * Converts between calendar fields and OLE dates by counting days with the Unix-based civil-day
 * functions and shifting by the distance between the two epochs. The time of day is a fraction of
 * a day whose sign follows the day count.
 */
#include "platform/OleDate.h"

#include <cmath>
#include <cstdint>

#include "platform/Calendar.h"

namespace {

// Day 0 of the OLE calendar, 30.12.1899, counted from 1.1.1970.
constexpr int64_t kOleEpochFromUnix = -25569;
constexpr double kFirstDate = -657434.0;  // 1.1.100
constexpr double kEndDate = 2958466.0;    // 1.1.10000
constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

int SystemTimeToVariantTime(const SYSTEMTIME* time, double* date) {
  if (time == nullptr || date == nullptr) return 0;
  const SYSTEMTIME& t = *time;
  if (t.wYear < 100 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > Platform::DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999)
    return 0;
  // Example: 1.1.1970 12:00 is day 0 - (-25569) = 25569 with fraction 0.5, so 25569.5; 29.12.1899
  // 06:00 is day -1 and gives -1.25. Milliseconds are range-checked but not stored.
  const int64_t days = Platform::DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kOleEpochFromUnix;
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
  // Rounding can reach a full day; it then carries into the next day, and the year check below
  // catches a carry past 9999.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;
  }
  const int64_t unixDays = days + kOleEpochFromUnix;
  const Platform::CivilDate civil = Platform::CivilFromDays(unixDays);
  if (civil.year < 100 || civil.year > 9999) return 0;
  time->wYear = static_cast<uint16_t>(civil.year);
  time->wMonth = static_cast<uint16_t>(civil.month);
  // Example: OLE day 0 is Unix day -25569, so ((-25565) % 7 + 7) % 7 = 6, which is Saturday with
  // Sunday as 0.
  time->wDayOfWeek = static_cast<uint16_t>(((unixDays + 4) % 7 + 7) % 7);  // 1.1.1970 was a Thursday
  time->wDay = static_cast<uint16_t>(civil.day);
  time->wHour = static_cast<uint16_t>(seconds / 3600);
  time->wMinute = static_cast<uint16_t>(seconds / 60 % 60);
  time->wSecond = static_cast<uint16_t>(seconds % 60);
  time->wMilliseconds = 0;
  return 1;
}

/*
 * Converts between 64-bit UTC seconds and broken-down time under one TIME_ZONE_INFORMATION record.
 * A local conversion shifts by m_zoneBias to local standard time, asks IsDst whether that reading
 * falls in daylight time, and if so shifts once more by m_daylightBias. IsDst compares the reading
 * with the year's two transitions, which ComputeTransition places as a day of year and
 * milliseconds of standard time, and which m_start and m_end keep until a reading of another year
 * comes. Floor division throughout makes times before 1970 split into days and seconds correctly.
 */
#include "foundation/TimeZoneConverter.h"

#include <cerrno>
#include <climits>

#include "platform/Calendar.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMillisecondsPerDay = kSecondsPerDay * 1000;

using Platform::CivilDate;
using Platform::CivilFromDays;
using Platform::DaysFromCivil;
using Platform::DaysInMonth;
using Platform::FloorDiv;
using Platform::FloorMod;

// A transition date the converter can place in every year.
bool IsUsableDate(const SYSTEMTIME& date) {
  if (date.wMonth < 1 || date.wMonth > 12) return false;
  // 2001 has no 29 February, so an absolute date that some years lack is refused.
  if (date.wYear != 0) return date.wDay >= 1 && date.wDay <= DaysInMonth(2001, date.wMonth);
  return date.wDay >= 1 && date.wDay <= 5 && date.wDayOfWeek <= 6;
}

}  // namespace

CTimeZoneConverter::CTimeZoneConverter() : CTimeZoneConverter(Platform::GetTimeZoneInformation()) {}

CTimeZoneConverter::CTimeZoneConverter(const TIME_ZONE_INFORMATION& zone) : m_zone(zone) {
  // Bias is in minutes: with Bias -180 and StandardBias 0, m_zoneBias is -10800 s, so UTC is local
  // standard time minus three hours.
  m_zoneBias = m_zone.Bias * 60;
  if (m_zone.StandardDate.wMonth != 0) m_zoneBias += m_zone.StandardBias * 60;
  // A rule whose dates cannot be placed is no rule: standard time all year.
  if (m_zone.DaylightDate.wMonth != 0 && m_zone.DaylightBias != 0 &&
      IsUsableDate(m_zone.DaylightDate) && IsUsableDate(m_zone.StandardDate)) {
    m_daylight = true;
    // Relative to standard time, in seconds: StandardBias 0 and DaylightBias -60 give -3600, so
    // local time runs one hour ahead in daylight time.
    m_daylightBias = (m_zone.DaylightBias - m_zone.StandardBias) * 60;
  }
}

void CTimeZoneConverter::ComputeTransition(Transition which, bool absoluteDate, int year,
                                           int month, int week, int weekday, int day, int hour,
                                           int minute, int second, int millisecond) {
  const int64_t fullYear = int64_t{year} + 1900;
  const int64_t yearStart = DaysFromCivil(fullYear, 1, 1);
  int64_t dayOfYear;
  if (absoluteDate) {
    dayOfYear = DaysFromCivil(fullYear, month, 1) - yearStart + day - 1;
  } else {
    const int64_t first = DaysFromCivil(fullYear, month, 1);
    // Day 0, 1 January 1970, was a Thursday, so +4 counts weekdays from Sunday = 0, as wDayOfWeek
    // does.
    const int64_t firstWeekday = FloorMod(first + 4, 7);
    // For a March starting on Thursday and the last Sunday (weekday 0, week 5): 3 + 28 = 31 lies
    // past the month, so it becomes 24, the 25th.
    int64_t dayOfMonth = FloorMod(weekday - firstWeekday, 7) + int64_t{week - 1} * 7;
    // Week 5 means the last such weekday of the month.
    if (dayOfMonth >= DaysInMonth(fullYear, month)) dayOfMonth -= 7;
    dayOfYear = first - yearStart + dayOfMonth;
  }
  // An end at 03:00 with a daylight bias of -3600 s gives 10800000 ms, then 7200000 ms below:
  // 02:00 standard time.
  int64_t ms = ((int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
  // The end is given in daylight time; the comparison is in standard time.
  if (which == Transition::End) ms += int64_t{m_daylightBias} * 1000;
  // Hours past midnight, or before it after the shift, move to another day.
  dayOfYear += FloorDiv(ms, kMillisecondsPerDay);
  ms = FloorMod(ms, kMillisecondsPerDay);
  TransitionCache& cache = which == Transition::Start ? m_start : m_end;
  cache = {year, dayOfYear, ms};
}

void CTimeZoneConverter::ComputeTransitions(int year) {
  for (const auto& [which, date] : {std::pair{Transition::Start, m_zone.DaylightDate},
                                    std::pair{Transition::End, m_zone.StandardDate}}) {
    // wDay goes in as both week and day; absoluteDate, set by a non-zero wYear, picks which one
    // counts.
    ComputeTransition(which, date.wYear != 0, year, date.wMonth, date.wDay, date.wDayOfWeek,
                      date.wDay, date.wHour, date.wMinute, date.wSecond, date.wMilliseconds);
  }
}

bool CTimeZoneConverter::IsDst(const std::tm& local) {
  if (!m_daylight) return false;
  if (local.tm_year != m_start.year || local.tm_year != m_end.year) ComputeTransitions(local.tm_year);
  const int64_t day = local.tm_yday;
  const int64_t ms = ((int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + local.tm_sec) * 1000;
  // On a transition day the time of day decides: the start is inclusive, the end exclusive.
  if (day == m_start.dayOfYear) return ms >= m_start.milliseconds;
  if (day == m_end.dayOfYear) return ms < m_end.milliseconds;
  if (m_start.dayOfYear < m_end.dayOfYear) return day > m_start.dayOfYear && day < m_end.dayOfYear;
  // Southern order: daylight time spans the turn of the year.
  return day < m_end.dayOfYear || day > m_start.dayOfYear;
}

int CTimeZoneConverter::GetOffset(int64_t t) {
  int offset = -m_zoneBias;
  std::tm local{};
  // IsDst reads local standard time, so t is shifted by the zone bias first; a t out of range
  // keeps the standard offset.
  if (m_daylight && t >= -kMaxTime && t <= kMaxTime && ToUtcTm(t - m_zoneBias, local) == 0 &&
      IsDst(local)) {
    offset -= m_daylightBias;
  }
  return offset;
}

int CTimeZoneConverter::ToUtcTm(int64_t t, std::tm& out) const {
  out = std::tm{};
  if (t < -kMaxTime || t > kMaxTime) {
    out.tm_sec = out.tm_min = out.tm_hour = out.tm_mday = out.tm_mon = out.tm_year = -1;
    out.tm_wday = out.tm_yday = out.tm_isdst = -1;
    return EINVAL;
  }
  const int64_t days = FloorDiv(t, kSecondsPerDay);
  // t = -1 gives day -1 and 86399 seconds: 23:59:59 on 31 December 1969.
  const int64_t seconds = t - days * kSecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  out.tm_sec = static_cast<int>(seconds % 60);
  out.tm_min = static_cast<int>(seconds / 60 % 60);
  out.tm_hour = static_cast<int>(seconds / 3600);
  out.tm_mday = date.day;
  out.tm_mon = date.month - 1;
  out.tm_year = static_cast<int>(date.year - 1900);
  out.tm_wday = static_cast<int>(FloorMod(days + 4, 7));
  out.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
  out.tm_isdst = 0;
  return 0;
}

int CTimeZoneConverter::ToLocal(int64_t t, std::tm& out) {
  if (t < -kMaxTime || t > kMaxTime) return ToUtcTm(t, out);
  if (const int error = ToUtcTm(t - m_zoneBias, out)) return error;
  // Daylight time is decided on the standard reading, then the fields are made again one daylight
  // bias later; ToUtcTm clears tm_isdst, so the flag is set afterwards.
  if (m_daylight && IsDst(out)) {
    if (const int error = ToUtcTm(t - m_zoneBias - m_daylightBias, out)) return error;
    out.tm_isdst = 1;
  }
  return 0;
}

int64_t CTimeZoneConverter::FromTm(std::tm& time, bool local) {
  // tm_year 100 with tm_mon 13 becomes February 2001; tm_mon -1 becomes December of the year
  // before.
  const int64_t year = int64_t{time.tm_year} + FloorDiv(time.tm_mon, 12) + 1900;
  const int month = static_cast<int>(FloorMod(time.tm_mon, 12)) + 1;
  // Days past the month's end, and hours, minutes and seconds past their range, simply add on: 32
  // January is 1 February.
  const int64_t days = DaysFromCivil(year, month, 1) + time.tm_mday - 1;
  int64_t t = ((days * 24 + time.tm_hour) * 60 + time.tm_min) * 60 + time.tm_sec;
  if (t < -kMaxTime || t > kMaxTime) return -1;
  if (!local) {
    ToUtcTm(t, time);
    return t;
  }
  t += m_zoneBias;
  std::tm standard{};
  // A positive flag forces daylight time, zero forces standard time, and a negative one asks IsDst
  // of the standard reading; t - m_zoneBias is the given local fields again.
  if (time.tm_isdst > 0 ||
      (time.tm_isdst < 0 && ToUtcTm(t - m_zoneBias, standard) == 0 && IsDst(standard))) {
    t += m_daylightBias;
  }
  ToLocal(t, time);
  return t;
}

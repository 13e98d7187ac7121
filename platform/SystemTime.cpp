/*
 * Reads the system clock once at millisecond precision and splits the reading into a calendar date
 * in UTC or local time. It uses the reentrant gmtime_r and localtime_r, so concurrent callers
 * share no buffer.
 */
#include "platform/SystemTime.h"

#include <chrono>
#include <ctime>

namespace {

void Fill(SYSTEMTIME* out, const std::tm& tm, long milliseconds) {
  // std::tm counts years from 1900 and months from 0, hence the offsets. Its weekday already
  // counts from Sunday as 0.
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // no leap second field
  out->wMilliseconds = static_cast<WORD>(milliseconds);
}

void Now(SYSTEMTIME* out, bool local) {
  if (out == nullptr) return;
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Seconds and milliseconds come from the same reading, so the two parts agree.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  if (local) {
    localtime_r(&seconds, &tm);
  } else {
    gmtime_r(&seconds, &tm);
  }
  Fill(out, tm, static_cast<long>(ms % 1000));
}

}  // namespace

void GetSystemTime(SYSTEMTIME* time) { Now(time, false); }

void GetLocalTime(SYSTEMTIME* time) { Now(time, true); }

/*
 * Reads the system clock once and takes both the local calendar fields and the milliseconds from
 * that one instant, so the seconds and milliseconds always belong to the same moment.
 */
#include "platform/LocalClock.h"

#include <chrono>
#include <ctime>

namespace Platform {

SYSTEMTIME GetLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // localtime_r applies the local time zone and daylight saving and writes only into `local`, a
  // variable no other thread shares.
  localtime_r(&seconds, &local);
  SYSTEMTIME out;
  out.wYear = static_cast<WORD>(local.tm_year + 1900);
  out.wMonth = static_cast<WORD>(local.tm_mon + 1);
  out.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out.wDay = static_cast<WORD>(local.tm_mday);
  out.wHour = static_cast<WORD>(local.tm_hour);
  out.wMinute = static_cast<WORD>(local.tm_min);
  out.wSecond = static_cast<WORD>(local.tm_sec);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  out.wMilliseconds = static_cast<WORD>(millis % 1000);
  return out;
}

}  // namespace Platform

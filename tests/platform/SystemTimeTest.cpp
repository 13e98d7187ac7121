#include "platform/SystemTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// std::time may read a coarse clock that lags the precise one by a tick, so
// the bounds come from the same clock the system time is read from.
std::time_t PreciseNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

}  // namespace

TEST(SystemTime, UtcAgreesWithTheRuntimeClock) {
  const std::time_t before = PreciseNow();
  SYSTEMTIME t{};
  GetSystemTime(&t);
  const std::time_t after = PreciseNow();

  std::tm tm{};
  tm.tm_year = t.wYear - 1900;
  tm.tm_mon = t.wMonth - 1;
  tm.tm_mday = t.wDay;
  tm.tm_hour = t.wHour;
  tm.tm_min = t.wMinute;
  tm.tm_sec = t.wSecond;
  const std::time_t back = timegm(&tm);
  EXPECT_GE(back, before);
  EXPECT_LE(back, after);
  EXPECT_EQ(t.wDayOfWeek, tm.tm_wday);
  EXPECT_LT(t.wMilliseconds, 1000);
}

TEST(SystemTime, LocalTimeFollowsTheTimeZone) {
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  std::tm u{}, l{};
  u.tm_year = utc.wYear - 1900, u.tm_mon = utc.wMonth - 1, u.tm_mday = utc.wDay;
  u.tm_hour = utc.wHour, u.tm_min = utc.wMinute, u.tm_sec = utc.wSecond;
  l.tm_year = local.wYear - 1900, l.tm_mon = local.wMonth - 1, l.tm_mday = local.wDay;
  l.tm_hour = local.wHour, l.tm_min = local.wMinute, l.tm_sec = local.wSecond;
  const long offset = static_cast<long>(timegm(&l) - timegm(&u));
  const std::time_t now = std::time(nullptr);
  std::tm zone{};
  localtime_r(&now, &zone);
  EXPECT_NEAR(offset, zone.tm_gmtoff, 2);
}

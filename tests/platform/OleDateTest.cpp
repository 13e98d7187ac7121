/*
 * Checks conversion between SYSTEMTIME and OLE dates. The whole part of an OLE date counts days
 * from 1899-12-30, and the fraction is the time of day. Years 100 through 9999 are accepted, and
 * impossible fields fail. Conversion to SYSTEMTIME rounds to the nearest second and fills in the
 * weekday.
 */
#include "platform/OleDate.h"

#include <limits>

#include <gtest/gtest.h>

struct DateCase { uint16_t year, month, day, hour, minute, second; double date; };
const DateCase kDates[] = {
    {1899, 12, 30, 0, 0, 0, 0.0},
    {1900, 1, 1, 0, 0, 0, 2.0},
    {1899, 12, 29, 6, 0, 0, -1.25},  // before day 0 the time counts away from zero
    {1970, 1, 1, 0, 0, 0, 25569.0},
    {2000, 2, 29, 12, 0, 0, 36585.5},
    {2009, 3, 5, 0, 0, 0, 39877.0},
    {100, 1, 1, 0, 0, 0, -657434.0},
    {9999, 12, 31, 0, 0, 0, 2958465.0},
};

TEST(OleDate, ConvertsBothWays) {
  for (const auto& c : kDates) {
    const SYSTEMTIME time{c.year, c.month, 0, c.day, c.hour, c.minute, c.second, 0};
    double date = -1;
    ASSERT_TRUE(SystemTimeToVariantTime(&time, &date)) << c.date;
    EXPECT_EQ(date, c.date);
    SYSTEMTIME back{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back)) << c.date;
    EXPECT_EQ(back.wYear, c.year) << c.date;
    EXPECT_EQ(back.wMonth, c.month) << c.date;
    EXPECT_EQ(back.wDay, c.day) << c.date;
    EXPECT_EQ(back.wHour, c.hour) << c.date;
    EXPECT_EQ(back.wMinute, c.minute) << c.date;
    EXPECT_EQ(back.wSecond, c.second) << c.date;
  }
}

TEST(OleDate, RoundsToTheSecondAndGivesTheWeekday) {
  SYSTEMTIME time{};
  // 0.9999999 of a day is about 0.009 seconds short of midnight, so it rounds up to 1899-12-31
  // 00:00.
  ASSERT_TRUE(VariantTimeToSystemTime(0.9999999, &time));
  EXPECT_EQ(time.wDay, 31);
  EXPECT_EQ(time.wHour, 0);
  // 30.4 seconds rounds down to 30. The weekday counts from Sunday as 0.
  ASSERT_TRUE(VariantTimeToSystemTime(39877.0 + 13.0 / 24 + 30.4 / 86400, &time));
  EXPECT_EQ(time.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(time.wHour, 13);
  EXPECT_EQ(time.wSecond, 30);
}

TEST(OleDate, RefusesWhatIsOutOfRange) {
  const SYSTEMTIME bad[] = {
      {2009, 2, 0, 29, 0, 0, 0, 0}, {2009, 13, 0, 1, 0, 0, 0, 0}, {2009, 0, 0, 1, 0, 0, 0, 0},
      {2009, 1, 0, 0, 0, 0, 0, 0},  {99, 1, 0, 1, 0, 0, 0, 0},    {10000, 1, 0, 1, 0, 0, 0, 0},
      {2009, 1, 0, 1, 24, 0, 0, 0}, {2009, 1, 0, 1, 0, 60, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},
  };
  for (const auto& time : bad) {
    double date = 0;
    EXPECT_FALSE(SystemTimeToVariantTime(&time, &date)) << time.wYear << "-" << time.wMonth;
  }
  // 2958466 is the day after 9999-12-31 and -657435 is the day before 100-01-01. NaN and infinity
  // fail as well.
  for (double date : {2958466.0, -657435.0, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    SYSTEMTIME time{};
    EXPECT_FALSE(VariantTimeToSystemTime(date, &time)) << date;
  }
}

/*
 * Checks the calendar helpers: floor division and remainder, conversion between a signed day count
 * and a year, month and day, and month lengths. Day 0 is 1970-01-01, so earlier dates give
 * negative counts, and each date case is checked in both directions.
 */
#include "platform/Calendar.h"

#include <gtest/gtest.h>

TEST(Calendar, FloorDivisionRoundsDown) {
  struct Case { int64_t a, b, quotient, remainder; };
  const Case kCases[] = {
      {7, 3, 2, 1}, {-7, 3, -3, 2}, {-6, 3, -2, 0}, {7, -3, -3, -2}, {-1, 86400, -1, 86399}, {0, 5, 0, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Platform::FloorDiv(c.a, c.b), c.quotient) << c.a << '/' << c.b;
    EXPECT_EQ(Platform::FloorMod(c.a, c.b), c.remainder) << c.a << '%' << c.b;
  }
}

TEST(Calendar, DaysAndDatesRoundTrip) {
  struct Case { int64_t year; int month, day; int64_t days; };
  const Case kCases[] = {
      {1970, 1, 1, 0}, {1969, 12, 31, -1}, {2000, 2, 29, 11016}, {2000, 3, 1, 11017},
      {1899, 12, 30, -25569}, {100, 1, 1, -683003}, {9999, 12, 31, 2932896},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Platform::DaysFromCivil(c.year, c.month, c.day), c.days) << c.year;
    const Platform::CivilDate date = Platform::CivilFromDays(c.days);
    EXPECT_EQ(date.year, c.year) << c.days;
    EXPECT_EQ(date.month, c.month) << c.days;
    EXPECT_EQ(date.day, c.day) << c.days;
  }
}

TEST(Calendar, LeapYearsFollowTheGregorianRule) {
  EXPECT_EQ(Platform::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(Platform::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(Platform::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(Platform::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(Platform::DaysInMonth(2023, 4), 30);
}

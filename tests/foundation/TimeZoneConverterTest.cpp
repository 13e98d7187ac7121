/*
 * Checks CTimeZoneConverter, built from a TIME_ZONE_INFORMATION record, in both directions. From
 * UTC seconds it gives an offset and broken-down local or UTC time. FromTm turns broken-down time
 * back into seconds, reading the fields as local time when its second argument is true and as UTC
 * when it is false. Fixed tables pin the exact seconds around daylight-time changes in a northern
 * and a southern zone. Further tests cover fixed offsets, normalisation, the daylight flag and
 * out-of-range input, and the last test compares the converter with the C runtime hour by hour.
 */
#include "foundation/TimeZoneConverter.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TimeZones.h"

namespace {

// Broken-down fields as people write them, with the year in full and months from 1, so failures
// print readably.
struct Broken { int year, month, day, hour, minute, second, isdst; };

Broken Fields(const std::tm& tm) {
  // std::tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_isdst};
}

bool operator==(const Broken& a, const Broken& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.isdst == b.isdst;
}

std::ostream& operator<<(std::ostream& out, const Broken& b) {
  return out << b.year << '-' << b.month << '-' << b.day << ' ' << b.hour << ':' << b.minute
             << ':' << b.second << " dst " << b.isdst;
}

// A UTC second, the offset in seconds in force at that moment, and the local time it shows.
struct LocalCase { int64_t utc; int offset; Broken local; };

// Central Europe around the 2024 changes: 31 March and 27 October, 01:00 UTC.
const LocalCase kCentralEurope[] = {
    {1711846799, 3600, {2024, 3, 31, 1, 59, 59, 0}},
    {1711846800, 7200, {2024, 3, 31, 3, 0, 0, 1}},
    {1721044800, 7200, {2024, 7, 15, 14, 0, 0, 1}},
    {1729990799, 7200, {2024, 10, 27, 2, 59, 59, 1}},
    {1729990800, 3600, {2024, 10, 27, 2, 0, 0, 0}},
    {1705320000, 3600, {2024, 1, 15, 13, 0, 0, 0}},
    {-1, 3600, {1970, 1, 1, 0, 59, 59, 0}},
    {-299851200, 7200, {1960, 7, 1, 14, 0, 0, 1}},  // the rule holds before 1970 too
    {-213231601, 3600, {1963, 3, 31, 1, 59, 59, 0}},
    {-213231600, 7200, {1963, 3, 31, 3, 0, 0, 1}},
};

// Sydney: daylight time ends 7 April 2024 03:00 local (6 April 16:00 UTC) and
// starts 6 October 2024 02:00 local (5 October 16:00 UTC).
const LocalCase kSydney[] = {
    {1705320000, 39600, {2024, 1, 15, 23, 0, 0, 1}},  // January is summer
    {1712419199, 39600, {2024, 4, 7, 2, 59, 59, 1}},
    {1712419200, 36000, {2024, 4, 7, 2, 0, 0, 0}},
    {1721044800, 36000, {2024, 7, 15, 22, 0, 0, 0}},
    {1728143999, 36000, {2024, 10, 6, 1, 59, 59, 0}},
    {1728144000, 39600, {2024, 10, 6, 3, 0, 0, 1}},
};

// The round trip sets tm_isdst to the expected flag because the hour after the autumn change
// occurs twice. For example, 02:00 local on 27 October 2024 in Central Europe is both 1729987200
// with flag 1 and 1729990800 with flag 0.
void ExpectLocal(const TIME_ZONE_INFORMATION& zone, const char* name,
                 const std::vector<LocalCase>& cases) {
  CTimeZoneConverter converter(zone);
  for (const auto& c : cases) {
    EXPECT_EQ(converter.GetOffset(c.utc), c.offset) << name << ' ' << c.utc;
    std::tm local{};
    EXPECT_EQ(converter.ToLocal(c.utc, local), 0);
    EXPECT_EQ(Fields(local), c.local) << name << ' ' << c.utc;
    std::tm back = local;
    back.tm_isdst = c.local.isdst;
    EXPECT_EQ(converter.FromTm(back, true), c.utc) << name << ' ' << c.utc;
  }
}

}  // namespace

TEST(TimeZoneConverter, CentralEuropeChangesAtTheRightSecond) {
  ExpectLocal(KvTest::CentralEuropeZone(), "CET",
              {std::begin(kCentralEurope), std::end(kCentralEurope)});
}

TEST(TimeZoneConverter, SouthernRuleSpansTheTurnOfTheYear) {
  ExpectLocal(KvTest::SydneyZone(), "Sydney", {std::begin(kSydney), std::end(kSydney)});
}

TEST(TimeZoneConverter, FixedZoneHasOneOffsetAndCrossesMidnightBothWays) {
  CTimeZoneConverter moscow(KvTest::MoscowZone());
  for (const int64_t t : {int64_t{0}, int64_t{1243805400}, int64_t{-299851200}, int64_t{4107542400}}) {
    EXPECT_EQ(moscow.GetOffset(t), 10800) << t;
  }
  TIME_ZONE_INFORMATION newYork;
  // A bias of 300 minutes west puts local time 5 hours behind UTC. So 3600 becomes 3600 - 18000 =
  // -14400, which is 20:00 on 31 December 1969, a Wednesday (3) and day 364.
  newYork.Bias = 300;
  CTimeZoneConverter west(newYork);
  std::tm local{};
  west.ToLocal(3600, local);  // 01:00 UTC on the first day: the day before, locally
  EXPECT_EQ(Fields(local), (Broken{1969, 12, 31, 20, 0, 0, 0}));
  EXPECT_EQ(local.tm_wday, 3);
  EXPECT_EQ(local.tm_yday, 364);
}

// ToUtcTm does not apply the zone, so a fixed zone serves. The cases cross the epoch, both century
// leap-year rules and 2^31 seconds, the first second a signed 32-bit count cannot hold. FromTm
// with false reads the same fields back as UTC.
TEST(TimeZoneConverter, UtcFieldsOverCenturiesAndBeforeTheEpoch) {
  struct Case { int64_t t; Broken utc; int wday, yday; };
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0}, 4, 0},
      {-1, {1969, 12, 31, 23, 59, 59, 0}, 3, 364},
      {-86401, {1969, 12, 30, 23, 59, 59, 0}, 2, 363},
      {4107542400, {2100, 3, 1, 0, 0, 0, 0}, 1, 59},  // 2100 is not a leap year
      {951782400, {2000, 2, 29, 0, 0, 0, 0}, 2, 59},  // 2000 is
      {2147483648, {2038, 1, 19, 3, 14, 8, 0}, 2, 18},
  };
  CTimeZoneConverter converter(KvTest::MoscowZone());
  for (const auto& c : cases) {
    std::tm tm{};
    ASSERT_EQ(converter.ToUtcTm(c.t, tm), 0);
    EXPECT_EQ(Fields(tm), c.utc) << c.t;
    EXPECT_EQ(tm.tm_wday, c.wday) << c.t;
    EXPECT_EQ(tm.tm_yday, c.yday) << c.t;
    EXPECT_EQ(converter.FromTm(tm, false), c.t);
  }
}

// FromTm rewrites the fields it is given into range as it converts. Month 13 becomes February of
// the next year, and day 0 of January plus 86400 seconds comes back to 1 January.
TEST(TimeZoneConverter, FromTmNormalisesFieldsOutOfRange) {
  CTimeZoneConverter converter(KvTest::MoscowZone());
  struct Case { int year, month0, day, hour, minute, second; Broken normalised; };
  const Case cases[] = {
      {2009, 13, 1, 0, 0, 0, {2010, 2, 1, 0, 0, 0, 0}},      // month 13: February next year
      {2009, -1, 1, 0, 0, 0, {2008, 12, 1, 0, 0, 0, 0}},
      {2024, 1, 30, 0, 0, 0, {2024, 3, 1, 0, 0, 0, 0}},      // 30 February of a leap year
      {2024, 0, 1, -1, 0, 0, {2023, 12, 31, 23, 0, 0, 0}},
      {2024, 0, 0, 0, 0, 86400, {2024, 1, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month0;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    converter.FromTm(tm, false);
    EXPECT_EQ(Fields(tm), c.normalised) << c.year << '/' << c.month0 << '/' << c.day;
  }
}

TEST(TimeZoneConverter, UnstatedDaylightFlagIsTakenFromTheRule) {
  CTimeZoneConverter converter(KvTest::CentralEuropeZone());
  std::tm summer{};
  // tm_year 124 with month 6 is 15 July 2024, and 14:00 summer time there is 12:00 UTC. A flag of
  // -1 makes the converter choose from the rule and write its choice back.
  summer.tm_year = 124;
  summer.tm_mon = 6;
  summer.tm_mday = 15;
  summer.tm_hour = 14;
  summer.tm_isdst = -1;
  EXPECT_EQ(converter.FromTm(summer, true), 1721044800);
  EXPECT_EQ(summer.tm_isdst, 1);
  std::tm winter = summer;
  winter.tm_mon = 0;
  winter.tm_hour = 13;
  winter.tm_isdst = -1;
  EXPECT_EQ(converter.FromTm(winter, true), 1705320000);
  EXPECT_EQ(winter.tm_isdst, 0);
}

// A second whose year cannot fit a broken-down time is refused with EINVAL and tm_year set to -1,
// while GetOffset still answers with the standard offset. FromTm on all-maximal fields returns -1
// and leaves the fields untouched.
TEST(TimeZoneConverter, TimesBeyondABrokenDownYearAreRefused) {
  CTimeZoneConverter converter(KvTest::CentralEuropeZone());
  std::tm tm{};
  EXPECT_EQ(converter.ToUtcTm(INT64_MAX, tm), EINVAL);
  EXPECT_EQ(tm.tm_year, -1);
  EXPECT_EQ(converter.ToLocal(INT64_MIN, tm), EINVAL);
  EXPECT_EQ(converter.GetOffset(INT64_MAX), 3600);
  std::tm huge{};
  huge.tm_year = INT32_MAX;
  huge.tm_mon = INT32_MAX;
  huge.tm_mday = INT32_MAX;
  huge.tm_hour = INT32_MAX;
  huge.tm_min = INT32_MAX;
  huge.tm_sec = INT32_MAX;
  EXPECT_EQ(converter.FromTm(huge, true), -1);
  EXPECT_EQ(huge.tm_year, INT32_MAX);  // left as it was
}

TEST(TimeZoneConverter, AgreesWithTheRuntimeHourByHourAcrossYears) {
  // The C runtime applies a POSIX TZ rule to every year from 1970 on (not
  // before: it places earlier changes wrongly); it is the reference.
  struct Zone { const char* rule; TIME_ZONE_INFORMATION record; };
  // The third rule switches at local midnight, so each change also moves the date.
  const Zone zones[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", KvTest::CentralEuropeZone()},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", KvTest::SydneyZone()},
      {"<-03>3<-02>,M3.5.0/0,M10.5.0/0", KvTest::MidnightSwitchZone()},
  };
  // Years from the epoch, the present, and around 2100, which is not a leap year.
  const std::pair<int64_t, int64_t> ranges[] = {
      {0, 94694400},             // 1970-1972
      {1672531200, 1767225600},  // 2023-2025
      {4070908800, 4165603200},  // 2099-2101
  };
  for (const auto& zone : zones) {
    KvTest::CScopedTz tz(zone.rule);
    CTimeZoneConverter converter(zone.record);
    for (const auto& [from, to] : ranges) {
      for (int64_t t = from; t < to; t += 1799) {  // odd steps meet every minute of the day
        const time_t runtimeTime = static_cast<time_t>(t);
        std::tm expected{};
        // localtime_r follows the TZ set by the scoped guard, and Fields compares the daylight
        // flag along with the time.
        ASSERT_NE(localtime_r(&runtimeTime, &expected), nullptr);
        std::tm local{};
        converter.ToLocal(t, local);
        ASSERT_EQ(Fields(local), Fields(expected)) << zone.rule << ' ' << t;
        ASSERT_EQ(converter.GetOffset(t), expected.tm_gmtoff) << zone.rule << ' ' << t;
      }
    }
  }
}

#include "foundation/LocalTime.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TimeZones.h"

namespace {

// Clock changes of the test zones, as UTC time values.
struct ZoneChange { const char* name; TIME_ZONE_INFORMATION record; int64_t change; };
const ZoneChange kChanges[] = {
    {"CET spring", KvTest::CentralEuropeZone(), 1711846800},
    {"CET autumn", KvTest::CentralEuropeZone(), 1729990800},
    {"Sydney autumn", KvTest::SydneyZone(), 1712419200},
    {"Sydney spring", KvTest::SydneyZone(), 1728144000},
    {"Midnight spring", KvTest::MidnightSwitchZone(), 1711854000},
    {"Midnight autumn", KvTest::MidnightSwitchZone(), 1729994400},
    {"Fall back spring", KvTest::MidnightFallBackZone(), 1648342800},
    {"Fall back autumn", KvTest::MidnightFallBackZone(), 1667091600},
    {"Fall back spring 2020", KvTest::MidnightFallBackZone(), 1585443600},
    {"Lord Howe autumn", KvTest::LordHoweZone(), 1712415600},
    {"Lord Howe spring", KvTest::LordHoweZone(), 1728142200},
};

}  // namespace

TEST(LocalTime, FixedZoneDayStartsAtLocalMidnight) {
  CLocalTimeOffsets moscow(KvTest::MoscowZone());
  // 1 June 2009 00:30 local is 31 May 21:30 UTC; its day began 31 May 21:00 UTC.
  EXPECT_EQ(moscow.GetOffset(1243805400), 10800);
  EXPECT_EQ(moscow.GetDayStart(1243805400), 1243803600);
  EXPECT_EQ(moscow.GetDayStart(1243803600), 1243803600);      // midnight itself
  EXPECT_EQ(moscow.GetDayStart(1243803599), 1243803600 - 86400);
  EXPECT_EQ(moscow.GetDayStart(-1), -10800);  // before 1970: 31 Dec 1969 00:00 local
}

TEST(LocalTime, FloorToStepCountsClockTimeFromLocalMidnight) {
  struct Case { int64_t t; int64_t step; int64_t floor; };
  const Case cases[] = {
      {1705302479, 300, 1705302300},     // 15 Jan 2024 08:07:59 CET -> 08:05:00
      {1721030879, 300, 1721030700},     // 15 Jul 2024 10:07:59 CEST -> 10:05:00
      {1721030879, 86400, 1720994400},   // a day step: local midnight
      {1721030879, 7 * 3600, 1721019600},  // 07:00 local
      {1721030879, 0, 1721030879},       // no step
      {-1, 60, -60},                     // 00:59:59 local on 1 Jan 1970 -> 00:59:00
  };
  CLocalTimeOffsets europe(KvTest::CentralEuropeZone());
  for (const auto& c : cases) EXPECT_EQ(europe.FloorToStep(c.t, c.step), c.floor) << c.t << '/' << c.step;
}

TEST(LocalTime, DaysOfTheChangeStartAtTheirRealMidnight) {
  struct Case { const char* zone; TIME_ZONE_INFORMATION record; int64_t t; int64_t dayStart; };
  const Case cases[] = {
      // 31 March 2024 began at 23:00 UTC (CET), whether asked before or after the change.
      {"CET", KvTest::CentralEuropeZone(), 1711843200, 1711839600},
      {"CET", KvTest::CentralEuropeZone(), 1711886400, 1711839600},
      {"CET", KvTest::CentralEuropeZone(), 1711922400, 1711922400},  // 1 April: 22:00 UTC (CEST)
      // 27 October 2024 began at 22:00 UTC (CEST).
      {"CET", KvTest::CentralEuropeZone(), 1730030400, 1729980000},
      // Sydney: 7 April 2024 began at 13:00 UTC on 6 April (AEDT).
      {"Sydney", KvTest::SydneyZone(), 1712419200, 1712408400},
      // Clocks jumping at midnight: 31 March 2024 began at 01:00 local, the change.
      {"Midnight", KvTest::MidnightSwitchZone(), 1711886400, 1711854000},
      // Clocks falling back onto midnight: 30 October 2022 began at its first
      // midnight, 00:00 UTC, asked in the first hour or after the second midnight.
      {"Fall back", KvTest::MidnightFallBackZone(), 1667089800, 1667088000},
      {"Fall back", KvTest::MidnightFallBackZone(), 1667106000, 1667088000},
      {"Fall back", KvTest::MidnightFallBackZone(), 1667172600, 1667088000},  // 23:30 local
  };
  for (const auto& c : cases) {
    CLocalTimeOffsets offsets(c.record);
    EXPECT_EQ(offsets.GetDayStart(c.t), c.dayStart) << c.zone << ' ' << c.t;
  }
}

TEST(LocalTime, RememberedOffsetsAreRightAcrossEveryChange) {
  // Asked in both directions over the days around each change, the remembered
  // offset is always the converter's.
  for (const auto& zone : kChanges) {
    CTimeZoneConverter reference(zone.record);
    for (const int direction : {1, -1}) {
      CLocalTimeOffsets offsets(zone.record);
      for (int64_t d = -2 * 86400; d <= 2 * 86400; d += 599) {
        const int64_t t = zone.change + direction * d;
        ASSERT_EQ(offsets.GetOffset(t), reference.GetOffset(t)) << zone.name << ' ' << t;
      }
      for (const int64_t t : {zone.change - 1, zone.change, zone.change + 1}) {
        ASSERT_EQ(offsets.GetOffset(t), reference.GetOffset(t)) << zone.name << ' ' << t;
      }
    }
  }
}

TEST(LocalTime, EveryMomentOfALocalDayGetsTheDaysOneFirstStart) {
  // Over the days around each change, asked in both directions: the start
  // lies in the moment's local day, no earlier moment of that day exists, and
  // every moment of the day gets the same start.
  for (const auto& zone : kChanges) {
    CTimeZoneConverter reference(zone.record);
    const auto localDay = [&](int64_t t) { return (t + reference.GetOffset(t)) / 86400; };
    for (const int direction : {1, -1}) {
      CLocalTimeOffsets offsets(zone.record);
      std::map<int64_t, int64_t> starts;  // by local day
      for (int64_t d = -2 * 86400; d <= 2 * 86400; d += 599) {
        for (const int64_t t : {zone.change + direction * d, zone.change + direction * d + 1}) {
          const int64_t start = offsets.GetDayStart(t);
          ASSERT_LE(start, t) << zone.name << ' ' << t;
          ASSERT_EQ(localDay(start), localDay(t)) << zone.name << ' ' << t;
          ASSERT_LT(localDay(start - 1), localDay(t)) << zone.name << ' ' << t;
          const auto known = starts.emplace(localDay(t), start).first;
          ASSERT_EQ(start, known->second) << zone.name << ' ' << t;
        }
      }
    }
  }
}

TEST(LocalTime, SharedFunctionsFollowTheSystemZone) {
  // The shared converter reads the system's rules once, on first use: here.
  KvTest::CScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(GetZoneOffset(1705302479), 3600);
  EXPECT_EQ(GetLocalTimeOffset(1721030879), 7200);
  EXPECT_EQ(GetLocalDayStart(1711886400), 1711839600);
  EXPECT_EQ(FloorToLocalStep(1721030879, 300), 1721030700);
  const int now = GetLocalTimeOffset(0);
  EXPECT_TRUE(now == 3600 || now == 7200) << now;
}

TEST(LocalTime, ADayStepFloorsToTheDayStartOnTheDaysOfTheChange) {
  struct Case { const char* what; TIME_ZONE_INFORMATION zone; int64_t t; int64_t step; int64_t floor; };
  const Case cases[] = {
      // 29 March 2020 18:23, the clocks having jumped from 00:00 to 01:00:
      // the day, and its daily bar, began at the jump, 01:00 UTC.
      {"jump at midnight, a day", KvTest::MidnightFallBackZone(), 1585506180, 86400, 1585443600},
      {"jump at midnight, two days", KvTest::MidnightFallBackZone(), 1585506180, 2 * 86400, 1585443600},
      {"jump at midnight, an hour", KvTest::MidnightFallBackZone(), 1585506180, 3600, 1585504800},
      // 01:30 that day: its hour and its two hours both began at the jump.
      {"jump at midnight, 01:30 by the hour", KvTest::MidnightFallBackZone(), 1585445400, 3600, 1585443600},
      {"jump at midnight, 01:30 by two hours", KvTest::MidnightFallBackZone(), 1585445400, 7200, 1585443600},
      // 25 October 2020, the clocks falling back from 01:00 onto midnight:
      // the day began at the first midnight; the second 00:30 is in an hour
      // that began at the change.
      {"fall back onto midnight, a day", KvTest::MidnightFallBackZone(), 1603653780, 86400, 1603584000},
      {"fall back onto midnight, the second 00:30", KvTest::MidnightFallBackZone(), 1603589400, 3600, 1603587600},
      {"fall back onto midnight, the first 00:30", KvTest::MidnightFallBackZone(), 1603585800, 3600, 1603584000},
      // 31 March 2024 18:23 CEST, after the jump from 02:00 to 03:00: the day
      // began at 23:00 UTC the day before, not an hour earlier.
      {"CET spring, a day", KvTest::CentralEuropeZone(), 1711902180, 86400, 1711839600},
      // 03:30 CEST by two hours: the step [02:00, 04:00) began at the jump.
      {"CET spring, two hours", KvTest::CentralEuropeZone(), 1711848600, 7200, 1711846800},
      // 27 October 2024 18:23 CET, after 03:00 fell back to 02:00.
      {"CET autumn, a day", KvTest::CentralEuropeZone(), 1730049780, 86400, 1729980000},
      {"CET autumn, the second 02:30 by the hour", KvTest::CentralEuropeZone(), 1729992600, 3600, 1729990800},
  };
  for (const auto& c : cases) {
    CLocalTimeOffsets offsets(c.zone);
    EXPECT_EQ(offsets.FloorToStep(c.t, c.step), c.floor) << c.what;
    if (c.step >= 86400) {
      EXPECT_EQ(offsets.GetDayStart(c.t), c.floor) << c.what;
    }
  }
}

TEST(LocalTime, EveryStepBeginsInItsDayAtItsFirstMoment) {
  // Over the days around each change, in time order: a day's step floors to
  // the day start; a shorter step to a moment of the same local day that
  // shows a clock time in the same step as t, at most a step before t, and
  // is the first such moment since the day start or the last clock change;
  // and floors never go back as time goes on.
  const int64_t steps[] = {1, 60, 300, 900, 1800, 3600, 7200, 4 * 3600, 6 * 3600, 86400};
  for (const auto& zone : kChanges) {
    CTimeZoneConverter reference(zone.record);
    const auto clock = [&](int64_t t) { return ((t + reference.GetOffset(t)) % 86400 + 86400) % 86400; };
    CLocalTimeOffsets offsets(zone.record);
    std::map<int64_t, int64_t> previous;  // by step
    std::vector<int64_t> moments;
    for (int64_t d = -2 * 86400; d <= 2 * 86400; d += 293) moments.push_back(zone.change + d);
    for (const int64_t d : {-3601, -3600, -1801, -1800, -61, -60, -1, 0, 1, 59, 60, 1799, 1800, 3599, 3600})
      moments.push_back(zone.change + d);
    std::sort(moments.begin(), moments.end());
    for (const int64_t t : moments) {
      const int64_t dayStart = offsets.GetDayStart(t);
      for (const int64_t step : steps) {
        const int64_t floor = offsets.FloorToStep(t, step);
        const std::string where = std::string(zone.name) + " t=" + std::to_string(t) + " step=" + std::to_string(step);
        ASSERT_LE(floor, t) << where;
        ASSERT_GE(floor, dayStart) << where;
        const auto last = previous.find(step);
        if (last != previous.end()) {
          ASSERT_GE(floor, last->second) << where;
        }
        previous[step] = floor;
        ASSERT_EQ(offsets.FloorToStep(floor, step), floor) << where;
        if (step >= 86400) {
          ASSERT_EQ(floor, dayStart) << where;
          continue;
        }
        ASSERT_LT(t - floor, step) << where;
        ASSERT_EQ(clock(floor) / step, clock(t) / step) << where;
        // The first moment: the day starts there, the clocks changed there,
        // or the moment before shows another step.
        const bool changed = reference.GetOffset(floor - 1) != reference.GetOffset(floor);
        ASSERT_TRUE(floor == dayStart || changed || clock(floor - 1) / step != clock(floor) / step) << where;
      }
    }
  }
}

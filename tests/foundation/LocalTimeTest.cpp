#include "foundation/LocalTime.h"

#include <map>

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
    {"Fall back spring", KvTest::MidnightFallBackZone(), 1648342800},
    {"Fall back autumn", KvTest::MidnightFallBackZone(), 1667091600},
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

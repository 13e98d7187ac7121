/*
 * Tests turning POSIX TZ rules into time zone records. Bias is in minutes west of UTC, so CET-1
 * gives -60. DaylightBias is the daylight offset less the standard one: with no daylight offset
 * given it is one hour ahead, so CEST is -120 and -120 - (-60) = -60. Dates are month, week and
 * weekday, or absolute. It also tests reading the rule from the last line of a version 2 zone
 * file, and that the system zone comes from TZ as a rule or a ":name" zone file.
 */
#include "platform/TimeZone.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempModuleDirectory.h"
#include "tests/support/TimeZones.h"

namespace {

// For an M rule, week is the week of the month (5 is the last) and becomes wDay. For a J rule,
// absolute is set, wYear is nonzero and wDay is the day of the month.
struct Rule {
  WORD month, week, weekday, hour;
  bool absolute;
};

struct RuleCase {
  const char* text;
  LONG bias;
  LONG daylightBias;
  Rule start, end;  // month 0: no daylight saving
};

void ExpectDate(const SYSTEMTIME& date, const Rule& rule, const char* text) {
  EXPECT_EQ(date.wMonth, rule.month) << text;
  EXPECT_EQ(date.wDay, rule.week) << text;
  EXPECT_EQ(date.wHour, rule.hour) << text;
  EXPECT_EQ(date.wYear != 0, rule.absolute) << text;
  // An absolute date pins a day, so its weekday is not checked.
  if (!rule.absolute) {
    EXPECT_EQ(date.wDayOfWeek, rule.weekday) << text;
  }
}

// J counts days 1 to 365 and never 29 February. J60 is 31 + 28 + 1, which is 1 March. J300 less
// the 273 days through September is 27 October. A change with no /hour happens at 2, and an hour
// past 24, such as 26 in IST, is kept as it is.
const RuleCase kRules[] = {
    {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, {3, 5, 0, 2, false}, {10, 5, 0, 3, false}},
    {"AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -60, {10, 1, 0, 2, false}, {4, 1, 0, 3, false}},
    {"MSK-3", -180, 0, {}, {}},
    {"<+0530>-5:30", -330, 0, {}, {}},
    {"<-03>3", 180, 0, {}, {}},
    {"EST5EDT", 300, -60, {3, 2, 0, 2, false}, {11, 1, 0, 2, false}},  // the rule assumed when none is given
    {"IST-2IDT,M3.4.4/26,M10.5.0", -120, -60, {3, 4, 4, 26, false}, {10, 5, 0, 2, false}},
    {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", -630, -30, {10, 1, 0, 2, false}, {4, 1, 0, 2, false}},
    {"XST-1XDT,J60,J300/1", -60, -60, {3, 1, 0, 2, true}, {10, 27, 0, 1, true}},  // 1 March, 27 October
};

const char* const kRefused[] = {
    "",
    "C-1",                                  // name too short
    "CET",                                  // no offset
    "CET-1CEST,M13.1.0,M10.5.0",            // month 13
    "CET-1CEST,M3.6.0,M10.5.0",             // week 6
    "CET-1CEST,M3.5.0",                     // no end
    "CET-1CEST,59,300",                     // day numbers that count 29 February
    "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",      // a change at a negative hour
    "CET-1CEST,M3.5.0,M10.5.0/3junk",
    "CET-200",                              // beyond 167 hours
};

}  // namespace

TEST(TimeZone, PosixRulesBecomeRecords) {
  for (const auto& c : kRules) {
    const auto zone = Platform::ParsePosixTimeZone(c.text);
    ASSERT_TRUE(zone) << c.text;
    EXPECT_EQ(zone->Bias, c.bias) << c.text;
    // Every accepted rule stores its standard offset in Bias, leaving StandardBias at 0.
    EXPECT_EQ(zone->StandardBias, 0) << c.text;
    EXPECT_EQ(zone->DaylightBias, c.daylightBias) << c.text;
    ExpectDate(zone->DaylightDate, c.start, c.text);
    ExpectDate(zone->StandardDate, c.end, c.text);
  }
}

TEST(TimeZone, RulesTheRecordCannotHoldAreRefused) {
  for (const char* text : kRefused) EXPECT_FALSE(Platform::ParsePosixTimeZone(text)) << text;
}

TEST(TimeZone, ZoneFileRuleIsTheLastLine) {
  KvTest::CTempModuleDirectory temp;
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(temp.File(name), std::ios::binary) << bytes;
    return temp.File(name).string();
  };
  // The length is given, so the embedded NULs stay in the 20 bytes. The "TZif2" header marks a
  // file that carries a rule line.
  const std::string body("TZif2\0\0\0binary\n\0data", 20);
  EXPECT_EQ(Platform::ReadZoneFileRule(write("v2", body + "\nCET-1CEST,M3.5.0,M10.5.0/3\n")),
            "CET-1CEST,M3.5.0,M10.5.0/3");
  // A version 1 header, with no rule line after its data, is refused even though a rule-like line
  // follows.
  EXPECT_FALSE(Platform::ReadZoneFileRule(write("v1", "TZif\0binary\nCET-1\n")));
  EXPECT_FALSE(Platform::ReadZoneFileRule(write("text", "CET-1CEST,M3.5.0,M10.5.0/3\n")));
  // A rule without its closing newline is refused as cut off.
  EXPECT_FALSE(Platform::ReadZoneFileRule(write("cut", body + "\nCET-1CEST")));
  EXPECT_FALSE(Platform::ReadZoneFileRule(write("empty-rule", body + "\n\n")));
  EXPECT_FALSE(Platform::ReadZoneFileRule(temp.File("missing").string()));
  // A body with 2 MiB of filler before the rule is refused.
  EXPECT_FALSE(Platform::ReadZoneFileRule(write("huge", body + std::string(2 << 20, 'x') + "\nMSK-3\n")));
}

TEST(TimeZone, SystemZoneComesFromTzAsRuleOrZoneName) {
  {
    KvTest::CScopedTz tz("MSK-3");
    const auto zone = Platform::GetTimeZoneInformation();
    EXPECT_EQ(zone.Bias, -180);
    EXPECT_EQ(zone.DaylightDate.wMonth, 0);
  }
  // Skipped on machines without the zone database.
  if (std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) {
    KvTest::CScopedTz tz(":Europe/Berlin");
    const auto zone = Platform::GetTimeZoneInformation();
    EXPECT_EQ(zone.Bias, -60);
    EXPECT_EQ(zone.DaylightDate.wMonth, 3);
    EXPECT_EQ(zone.StandardDate.wMonth, 10);
  }
}

// The -1 hour cannot be stored, so only the offset in force now remains: 120 under <-02> or 60
// under <-01>, with no daylight dates.
TEST(TimeZone, RuleBeyondTheRecordFallsBackToTheCurrentOffset) {
  KvTest::CScopedTz tz("<-02>2<-01>,M3.5.0/-1,M10.5.0/0");
  const auto zone = Platform::GetTimeZoneInformation();
  EXPECT_TRUE(zone.Bias == 120 || zone.Bias == 60) << zone.Bias;
  EXPECT_EQ(zone.DaylightDate.wMonth, 0);
}

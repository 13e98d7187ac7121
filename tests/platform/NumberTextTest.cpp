/*
 * Checks number text that does not depend on the process locale. Integer parsing works like atoi
 * but clamps at the type's limits. Double parsing reports how many characters it used and refuses
 * inf, nan and hex. Fixed and exponent formatting, and in-place thousands grouping, write only
 * when the result fits and otherwise return 0.
 */
#include "platform/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

using namespace Platform;

struct Int32Case { const char* text; int32_t value; };
// Leading whitespace is skipped and parsing stops at the first non-digit. A sign must touch the
// digits, so "- 5" is 0. Values past the range clamp, so 3000000000 gives 2147483647.
const Int32Case kInt32[] = {
    {"0", 0},           {"  42", 42},          {"-17xyz", -17},       {"+8", 8},
    {"", 0},            {"abc", 0},            {"3000000000", 2147483647},
    {"-3000000000", -2147483647 - 1},          {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},          {"000000000000000000012", 12},
    {"\t\n 5", 5},      {"- 5", 0},
};

TEST(NumberText, Int32ParsesLikeAtoiAndSaturates) {
  for (const auto& c : kInt32) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

struct Int64Case { const char* text; int64_t value; };
const Int64Case kInt64[] = {
    {"9223372036854775807", std::numeric_limits<int64_t>::max()},
    {"9223372036854775808", std::numeric_limits<int64_t>::max()},
    {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
    {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
    {"4294967303", 4294967303LL},
};

TEST(NumberText, Int64ParsesAndSaturates) {
  for (const auto& c : kInt64) EXPECT_EQ(ParseInt64(c.text), c.value) << c.text;
}

TEST(NumberText, UnsignedParsesFullRangeAndSaturates) {
  EXPECT_EQ(ParseUInt32("4294967295"), 4294967295u);
  EXPECT_EQ(ParseUInt32("4294967296"), 4294967295u);
  EXPECT_EQ(ParseUInt32("-1"), 4294967295u);
  EXPECT_EQ(ParseUInt64("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(ParseUInt64("18446744073709551616"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(ParseUInt64("12345678901234567890"), 12345678901234567890ULL);
}

struct DoubleCase { const char* text; double value; size_t consumed; };
// The consumed count includes leading spaces, so " -0.25x" uses 6. An exponent with no digits is
// not taken, so "1e" reads 1 using 1 character. "0x10" reads only the 0, "1,5" stops at the comma,
// and text with no number gives 0.0 and 0.
const DoubleCase kDoubles[] = {
    {"1.5", 1.5, 3},     {" -0.25x", -0.25, 6}, {"1e3", 1000.0, 3},   {"1e", 1.0, 1},
    {"1e+", 1.0, 1},     {".5", 0.5, 2},        {"5.", 5.0, 2},       {".", 0.0, 0},
    {"inf", 0.0, 0},     {"nan", 0.0, 0},       {"0x10", 0.0, 1},     {"", 0.0, 0},
    {"1,5", 1.0, 1},     {"-", 0.0, 0},         {"2.5E-1", 0.25, 6},
};

TEST(NumberText, DoubleParsesWithoutInfNanOrHex) {
  for (const auto& c : kDoubles) {
    size_t consumed = 99;
    EXPECT_EQ(ParseDouble(c.text, &consumed), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

TEST(NumberText, DoubleOverflowIsInfiniteNeverNan) {
  EXPECT_EQ(ParseDouble("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseDouble("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseDouble("1e-999"), 0.0);
}

TEST(NumberText, FormatsIntegersAndFixedPoint) {
  EXPECT_EQ(FormatInt32(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(FormatUInt32(4294967295u), "4294967295");
  EXPECT_EQ(FormatInt64(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(FormatUInt64(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(FormatFixed(0.1, 6), "0.100000");
  EXPECT_EQ(FormatFixed(123456789012.5, 1), "123456789012.5");
  EXPECT_EQ(FormatFixed(2.5, 0), "2");
  // 1e300 has 301 integer digits, and the point and two decimals make 304 characters, so fixed
  // output has no length cap.
  EXPECT_EQ(FormatFixed(1e300, 2).size(), 304u);
}

TEST(NumberText, IgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale's returned string may be overwritten by the next call, so it is copied before the
  // locale is switched and restored from the copy.
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(FormatFixed(1.5, 1), "1.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberText, BufferFormsWriteOnlyWhatFits) {
  char buffer[8];
  // "2.50" is 4 characters plus the null, which fits in 8 bytes; the return value leaves out the
  // null.
  EXPECT_EQ(FormatFixedTo(buffer, sizeof buffer, 2.5, 2), 4u);
  EXPECT_STREQ(buffer, "2.50");
  EXPECT_EQ(FormatFixedTo(buffer, sizeof buffer, 1234567.5, 1), 0u);  // needs 10 bytes
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(FormatFixedTo(buffer, sizeof buffer, 1234567.5, 0), 7u);
  // "1e+300" needs 7 bytes with its null. "-1.25e-300" needs 11, which is more than the 8
  // available.
  EXPECT_EQ(FormatExponentTo(buffer, sizeof buffer, 1e300), 6u);
  EXPECT_STREQ(buffer, "1e+300");
  EXPECT_EQ(FormatExponentTo(buffer, sizeof buffer, -1.25e-300), 0u);
}

struct GroupCase { const char* text; const char* grouped; };
const GroupCase kGroups[] = {
    {"1234", "1,234"},   {"123", "123"},           {"-123", "-123"},
    {"-1234", "-1,234"}, {"1234567.25", "1,234,567.25"}, {"-0.5", "-0.5"},
    {"1e+300", "1e+300"}, {"", ""},                 {"inf", "inf"},
    {"1234567890123", "1,234,567,890,123"},
};

TEST(NumberText, GroupsThousandsInPlace) {
  for (const auto& c : kGroups) {
    char buffer[32];
    std::strcpy(buffer, c.text);
    // Commas go only between integer digits, so 1234567.25 becomes 1,234,567.25. The sign and the
    // fraction stay as they are, and text that is short or not a number is unchanged. The return
    // value is the new length.
    EXPECT_EQ(GroupThousands(buffer, std::strlen(buffer), sizeof buffer), std::strlen(c.grouped));
    EXPECT_STREQ(buffer, c.grouped);
  }
}

TEST(NumberText, GroupingThatWouldNotFitLeavesTheText) {
  char buffer[8] = "12345";
  // Grouped, 12345 needs 6 characters plus the null, which is 7 bytes. With a capacity of 6 the
  // text is left alone and 0 is returned.
  EXPECT_EQ(GroupThousands(buffer, 5, 6), 0u);
  EXPECT_STREQ(buffer, "12345");
  EXPECT_EQ(GroupThousands(buffer, 5, 7), 6u);
  EXPECT_STREQ(buffer, "12,345");
}

/*
 * Tables of texts check that the date and time readers take each field from fixed character
 * positions and accept '.', '/' or '-' between fields. When a read fails, the zeroed SYSTEMTIME
 * fields stay zero.
 */
#include "foundation/DateText.h"

#include <gtest/gtest.h>

TEST(DateText, ReadsFixedPositions) {
  struct Case { const char* text; bool read; int day, month, year; };
  // A one-digit day, a short year, an empty text, and a letter or space inside a field each fail
  // the read; text after the tenth character is ignored.
  const Case cases[] = {
      {"05.03.2009", true, 5, 3, 2009},
      {"31/12/1999 and more", true, 31, 12, 1999},
      {"99.99.0000", true, 99, 99, 0},  // range is the converter's business
      {"5.3.2009", false, 0, 0, 0},
      {"05.03.200", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"0x.03.2009", false, 0, 0, 0},
      {"05.03.2 09", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SYSTEMTIME time{};
    EXPECT_EQ(ParseDateText(c.text, time), c.read) << c.text;
    EXPECT_EQ(time.wDay, c.day) << c.text;
    EXPECT_EQ(time.wMonth, c.month) << c.text;
    EXPECT_EQ(time.wYear, c.year) << c.text;
  }
}

TEST(TimeText, ReadsFixedPositions) {
  struct Case { const char* text; bool read; int hour, minute, second; };
  // Only the first eight characters count, so a fraction after the seconds is ignored, while a
  // five-character text is too short.
  const Case cases[] = {
      {"12:34:56", true, 12, 34, 56},
      {"00-00-01.500", true, 0, 0, 1},
      {"12:34", false, 0, 0, 0},
      {"12:3a:56", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SYSTEMTIME time{};
    EXPECT_EQ(ParseTimeText(c.text, time), c.read) << c.text;
    EXPECT_EQ(time.wHour, c.hour) << c.text;
    EXPECT_EQ(time.wMinute, c.minute) << c.text;
    EXPECT_EQ(time.wSecond, c.second) << c.text;
  }
}

/*
 * Reads and writes dates and times at fixed character positions. Field turns a run of digits into
 * a number and refuses any other character. The parsers check the length first and write into the
 * SYSTEMTIME only after all three fields read. Only digits are checked, so values out of range,
 * such as a month of 13, pass.
 */
#include "foundation/DateText.h"

#include <cstdint>
#include <cstdio>

namespace {

// The number in text[from, from + count), or -1 when a character is no digit.
int Field(std::string_view text, size_t from, size_t count) {
  int value = 0;
  // No bounds check is made here: callers must make sure from + count is within the text.
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

bool ParseDateText(std::string_view text, SYSTEMTIME& time) {
  // A length of at least 10 keeps the year field, characters 6 to 9, in range.
  if (text.size() < 10) return false;
  const int day = Field(text, 0, 2);
  const int month = Field(text, 3, 2);
  const int year = Field(text, 6, 4);
  // All three fields are read before anything is written, so a failure leaves `time` untouched.
  if (day < 0 || month < 0 || year < 0) return false;
  time.wDay = static_cast<uint16_t>(day);
  time.wMonth = static_cast<uint16_t>(month);
  time.wYear = static_cast<uint16_t>(year);
  return true;
}

bool ParseTimeText(std::string_view text, SYSTEMTIME& time) {
  // Example: "12:05:09" gives hour 12, minute 5, second 9.
  if (text.size() < 8) return false;
  const int hour = Field(text, 0, 2);
  const int minute = Field(text, 3, 2);
  const int second = Field(text, 6, 2);
  if (hour < 0 || minute < 0 || second < 0) return false;
  time.wHour = static_cast<uint16_t>(hour);
  time.wMinute = static_cast<uint16_t>(minute);
  time.wSecond = static_cast<uint16_t>(second);
  return true;
}

std::string FormatDateText(int day, int month, int year) {
  char text[48];
  // A precision of 2 pads to at least two digits, so 5 becomes "05"; wider values are not cut, so
  // 123 stays "123". Forty-eight bytes hold three ints of at most 11 characters each, plus the
  // separators.
  std::snprintf(text, sizeof text, "%2.2d.%2.2d.%4.4d", day, month, year);
  return text;
}

std::string FormatTimeText(int hour, int minute, int second) {
  char text[48];
  std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", hour, minute, second);
  return text;
}

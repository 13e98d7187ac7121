/*
 * Converts between CFormDate and "dd.MM.yyyy" text and steps one part of a date. Calendar validity
 * is judged by CDateTimeFormatter, which Text, Parse and DaysIn all use. Parse reads the digit
 * runs by hand with fixed limits. Step wraps the day and month, clamps the year, then clamps the
 * day to the new month.
 */
#include "app/forms/DateField.h"

#include <algorithm>

#include "app/forms/DateTimeFormatter.h"

namespace DateField {
namespace {

constexpr wchar_t kPicture[] = L"dd.MM.yyyy";
// Parse and Step keep years within 100..9999.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

bool IsOnCalendar(const CFormDate& date) {
  CDateTimeFormatter formatter;
  formatter.SetDateTime(date.year, date.month, date.day, 0, 0, 0);
  return formatter.IsValid();
}

int DaysIn(int month, int year) {
  // Tries 31, 30 and 29: February 2024 fails at 31 and 30 and passes at 29, while February 2023
  // falls through to 28.
  for (int day = 31; day > 28; --day)
    if (IsOnCalendar({day, month, year})) return day;
  return 28;
}

// Wraps 1-based values through any negative delta: value 1, delta -1, count 12 gives ((0 - 1) % 12
// + 12) % 12 + 1 = 12.
int Wrap(int value, int delta, int count) { return ((value - 1 + delta) % count + count) % count + 1; }

// The digits from `start` up to the next '.' or the end: 1 to `most` of them.
std::optional<int> Number(const std::wstring& text, size_t& position, size_t most) {
  const size_t start = position;
  while (position < text.size() && text[position] >= L'0' && text[position] <= L'9') ++position;
  const size_t length = position - start;
  // Counted before any arithmetic: a long run of typed digits would overflow an int.
  if (length == 0 || length > most) return std::nullopt;
  int value = 0;
  for (size_t i = start; i < position; ++i) value = value * 10 + (text[i] - L'0');
  return value;
}

}  // namespace

std::wstring Text(const CFormDate& date) {
  CDateTimeFormatter formatter;
  formatter.SetDateTime(date.year, date.month, date.day, 0, 0, 0);
  return formatter.Format(kPicture, CDateNames{});
}

std::optional<CFormDate> Parse(const std::wstring& text) {
  size_t position = 0;
  const auto day = Number(text, position, 2);
  // The post-increment consumes the dot, so the month starts right after it.
  if (!day || position >= text.size() || text[position++] != L'.') return std::nullopt;
  const auto month = Number(text, position, 2);
  if (!month || position >= text.size() || text[position++] != L'.') return std::nullopt;
  const size_t yearStart = position;
  const auto year = Number(text, position, 4);
  // The year must be exactly four digits and end the text, so "1.2.26" and "1.2.2026x" both fail.
  if (!year || position != text.size() || position - yearStart != 4) return std::nullopt;
  const CFormDate date{*day, *month, *year};
  // "31.04.2026" reads three numbers but April has 30 days, so nothing is returned; "01.01.0099"
  // fails on the year.
  if (date.year < kFirstYear || !IsOnCalendar(date)) return std::nullopt;
  return date;
}

EPart PartAt(long position) {
  // A caret just after the day's second digit (position 2) still counts as the day.
  if (position <= 2) return EPart::Day;
  if (position <= 5) return EPart::Month;
  return EPart::Year;
}

CFormDate Step(const CFormDate& date, EPart part, int delta) {
  CFormDate stepped = date;
  switch (part) {
    case EPart::Day:
      // Wrapping within the month's own length needs no later clamp, so the day returns here.
      stepped.day = Wrap(date.day, delta, DaysIn(date.month, date.year));
      return stepped;
    case EPart::Month:
      stepped.month = Wrap(date.month, delta, 12);
      break;
    case EPart::Year:
      stepped.year = std::clamp(date.year + delta, kFirstYear, kLastYear);
      break;
  }
  // 31.01.2026 with the month +1 becomes 28.02.2026; 29.02.2024 with the year +1 becomes
  // 28.02.2025.
  stepped.day = std::min(stepped.day, DaysIn(stepped.month, stepped.year));
  return stepped;
}

}  // namespace DateField

/*
 * Tests the DateField helpers through case tables. Text writes a CFormDate as zero-padded
 * day.month.year, or nothing if the date is not on the calendar. Parse accepts only such whole
 * text. PartAt maps a caret position to a part. Step turns one part and keeps the date valid.
 */
#include "app/forms/DateField.h"

#include <gtest/gtest.h>

namespace {

using DateField::EPart;

// Valid dates pad day and month to two digits and the year to four (1.1.100 gives "01.01.0100").
// 29 February 2023, 31 April, day 0 and month 13 give empty text.
struct TextCase { CFormDate date; const wchar_t* text; };
const TextCase kTexts[] = {
    {{13, 12, 2026}, L"13.12.2026"}, {{5, 3, 2012}, L"05.03.2012"}, {{29, 2, 2024}, L"29.02.2024"},
    {{1, 1, 100}, L"01.01.0100"},    {{29, 2, 2023}, L""},          {{31, 4, 2026}, L""},
    {{0, 1, 2026}, L""},             {{1, 13, 2026}, L""},
};

TEST(DateField, WritesDayMonthAndYearInThatOrderAndNothingForADateOffTheCalendar) {
  for (const auto& c : kTexts)
    EXPECT_EQ(DateField::Text(c.date), c.text) << c.date.day << "." << c.date.month << "." << c.date.year;
}

// When whole is false, Parse must return no value and date is not checked. Refused inputs include
// slashes, a two-digit or five-digit year, a three-digit day, a trailing space, year 99 and day
// 32.
struct ParseCase { const wchar_t* text; bool whole; CFormDate date; };
const ParseCase kParses[] = {
    {L"13.12.2026", true, {13, 12, 2026}}, {L"5.3.2012", true, {5, 3, 2012}},
    {L"05.03.2012", true, {5, 3, 2012}},   {L"29.02.2024", true, {29, 2, 2024}},
    {L"29.02.2023", false, {}},            {L"12/13/2026", false, {}},
    {L"13.12.26", false, {}},              {L"13.12.", false, {}},
    {L"13.12.20266", false, {}},           {L"013.12.2026", false, {}},
    {L"13.12.2026 ", false, {}},           {L"", false, {}},
    {L"1.1.0099", false, {}},              {L"32.01.2026", false, {}},
};

TEST(DateField, ReadsOnlyAWholeDayMonthYearOnTheCalendar) {
  for (const auto& c : kParses) {
    const auto date = DateField::Parse(c.text);
    EXPECT_EQ(date.has_value(), c.whole) << std::wstring(c.text);
    // The date is compared only when both sides hold one, so a wrongly accepted text fails once,
    // on has_value.
    if (date && c.whole) {
      EXPECT_EQ(*date, c.date) << std::wstring(c.text);
    }
  }
}

// The digits are counted before they are added up: a run far past a part's
// width, in any part, is refused instead of overflowing.
TEST(DateField, ALongRunOfDigitsInAnyPartIsRefused) {
  // Each length is put in the day, the month and the year in turn. Three nines already exceeds the
  // day and month width.
  for (size_t digits : {3u, 10u, 11u, 20u, 400u}) {
    const std::wstring run(digits, L'9');
    for (const std::wstring& text : {run + L".12.2026", L"13." + run + L".2026", L"13.12." + run})
      EXPECT_FALSE(DateField::Parse(text).has_value()) << text;
  }
}

TEST(DateField, TheCaretStandsInTheDayTheMonthOrTheYear) {
  // Positions 0 to 10 over "dd.MM.yyyy": the dot after each part belongs to that part, and
  // position 10, past the last digit, is still Year.
  const EPart parts[] = {EPart::Day,   EPart::Day,  EPart::Day,  EPart::Month, EPart::Month, EPart::Month,
                         EPart::Year, EPart::Year, EPart::Year, EPart::Year, EPart::Year};
  for (long position = 0; position <= 10; ++position)
    EXPECT_EQ(DateField::PartAt(position), parts[position]) << position;
}

struct StepCase { CFormDate from; EPart part; int delta; CFormDate to; };
// Day and month wrap inside their own range without carrying: 31 December plus a day gives 1
// December, and December plus a month gives January of the same year. The day is clamped to the
// new month's length (31 March minus a month gives 28 February). The year stops at 9999 and at
// 100.
const StepCase kSteps[] = {
    {{13, 12, 2026}, EPart::Day, 1, {14, 12, 2026}},   {{31, 12, 2026}, EPart::Day, 1, {1, 12, 2026}},
    {{1, 2, 2024}, EPart::Day, -1, {29, 2, 2024}},     {{28, 2, 2023}, EPart::Day, 1, {1, 2, 2023}},
    {{13, 12, 2026}, EPart::Month, 1, {13, 1, 2026}},  {{31, 3, 2026}, EPart::Month, 1, {30, 4, 2026}},
    {{31, 1, 2026}, EPart::Month, -1, {31, 12, 2026}}, {{31, 3, 2026}, EPart::Month, -1, {28, 2, 2026}},
    {{29, 2, 2024}, EPart::Year, 1, {28, 2, 2025}},    {{13, 12, 2026}, EPart::Year, -1, {13, 12, 2025}},
    {{13, 12, 9999}, EPart::Year, 1, {13, 12, 9999}},  {{1, 1, 100}, EPart::Year, -1, {1, 1, 100}},
};

TEST(DateField, AStepTurnsOnePartAndKeepsTheDateOnTheCalendar) {
  for (const auto& c : kSteps) {
    const CFormDate to = DateField::Step(c.from, c.part, c.delta);
    EXPECT_EQ(to, c.to) << DateField::Text(c.from) << " part " << static_cast<int>(c.part) << " by " << c.delta
                        << " gave " << to.day << "." << to.month << "." << to.year;
  }
}

}  // namespace

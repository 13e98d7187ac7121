#pragma once
// The text of a date field: day.month.year ("13.12.2026"), the order the
// interface's language writes a date in, whatever the process locale. The
// field is typed into (the keypad too) and stepped a part at a time.

#include <optional>
#include <string>

// A calendar date, local time.
struct CFormDate {
  int day = 1;
  int month = 1;
  int year = 2000;
  bool operator==(const CFormDate&) const = default;
};

namespace DateField {

// The parts of the text, left to right.
enum class EPart { Day, Month, Year };

// "dd.MM.yyyy"; empty for a date that is not on the calendar.
std::wstring Text(const CFormDate& date);
// A date typed as day.month.year, one or two digits for the day and the month
// and four for the year; nothing for any other text or a date not on the calendar.
std::optional<CFormDate> Parse(const std::wstring& text);
// The part of the text a caret at the position stands in.
EPart PartAt(long position);
// The date with one part moved by the delta: the day wraps within its month
// and the month within its year, as a date picker's arrows turn them; the
// year stops at the calendar's ends. A day the new month lacks becomes its last.
CFormDate Step(const CFormDate& date, EPart part, int delta);

}  // namespace DateField

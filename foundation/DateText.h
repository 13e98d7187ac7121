#pragma once
// Dates and times as the server writes them, read from fixed positions.

#include <string>
#include <string_view>

#include "platform/SystemTime.h"

// "DD.MM.YYYY": day from characters 0-1, month 3-4, year 6-9; the separators
// are not looked at. Sets wDay, wMonth and wYear. False, with `time`
// untouched, for a shorter text or a non-digit in a field.
bool ParseDateText(std::string_view text, SYSTEMTIME& time);
// "HH:MM:SS" the same way: hour 0-1, minute 3-4, second 6-7.
bool ParseTimeText(std::string_view text, SYSTEMTIME& time);

// The same texts written: "%2.2d.%2.2d.%4.4d" and "%2.2d:%2.2d:%2.2d".
std::string FormatDateText(int day, int month, int year);
std::string FormatTimeText(int hour, int minute, int second);

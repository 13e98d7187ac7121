#pragma once
// The user's locale items: the decimal separator read from the environment's
// locale (LC_ALL, LC_NUMERIC, LANG) once, the date and time items those of the
// Russian interface whatever the process's locale; tests replace them. The
// short date is a picture of d, M and y runs ("dd.MM.yyyy").

#include <string>

#include "platform/WinTypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x400;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
constexpr LCTYPE LOCALE_S1159 = 0x28;  // the morning designator
constexpr LCTYPE LOCALE_S2359 = 0x29;  // the afternoon designator
// Day names run Monday (1) to Sunday (7), month names January (1) to December (12).
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;

// Copies the item and its terminator into `data` (`count` wide characters)
// and returns the characters written; with `count` 0 returns the size needed.
// 0 for an item this platform does not know or a buffer too small.
int GetLocaleInfoW(LCID locale, LCTYPE item, wchar_t* data, int count);

namespace Platform {

// Replaces an item of the user's locale; an empty text restores the
// environment's.
void SetUserLocaleItem(LCTYPE item, const std::wstring& value);

}  // namespace Platform

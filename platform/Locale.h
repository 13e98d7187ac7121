#pragma once
// The user's locale items, as the original platform answers them: read from
// the environment's locale (LC_ALL, LC_NUMERIC, LANG) once; tests replace them.

#include <string>

#include "platform/WinTypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x400;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;

// Copies the item and its terminator into `data` (`count` wide characters)
// and returns the characters written; with `count` 0 returns the size needed.
// 0 for an item this platform does not know or a buffer too small.
int GetLocaleInfoW(LCID locale, LCTYPE item, wchar_t* data, int count);

namespace Platform {

// Replaces an item of the user's locale; an empty text restores the
// environment's.
void SetUserLocaleItem(LCTYPE item, const std::wstring& value);

}  // namespace Platform

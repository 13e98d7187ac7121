/*
 * Validates a date and time by a round trip through the OLE variant time and, when valid, stores
 * the fields with the day of the week and of the year. Format walks a picture, copies quoted and
 * plain text, and hands each run of one element letter with its length to Element. Element writes
 * numbers itself and takes names from CDateNames, which FromLocale fills from the user's Windows
 * locale items. An invalid or never-set date formats as empty text.
 */
#include "app/forms/DateTimeFormatter.h"

#include <cwchar>

#include "platform/Calendar.h"
#include "platform/Locale.h"
#include "platform/OleDate.h"

namespace {

// GetLocaleInfoW returns 0 on failure, including an item longer than the buffer, and the item is
// then empty.
std::wstring LocaleItem(LCTYPE item) {
  wchar_t buffer[128] = {};
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 128) > 0 ? std::wstring(buffer) : std::wstring();
}

std::wstring Number(int value, bool twoDigits) {
  wchar_t buffer[16];
  // Two-digit mode pads with zeros: 5 gives "05", while 123 stays "123".
  std::swprintf(buffer, 16, twoDigits ? L"%02d" : L"%d", value);
  return buffer;
}

// wcschr also finds the string's terminator, so the nul character is ruled out separately.
bool IsElementLetter(wchar_t c) { return std::wcschr(L"dMyqwghHmst", c) != nullptr && c != 0; }

const wchar_t kUnknown[] = L"???";

}  // namespace

CDateNames CDateNames::FromLocale() {
  CDateNames names;
  for (int i = 0; i < 7; ++i) {
    // The locale's items start on Monday.
    const int item = (i + 6) % 7;
    names.days[i] = LocaleItem(LOCALE_SDAYNAME1 + item);
    names.shortDays[i] = LocaleItem(LOCALE_SABBREVDAYNAME1 + item);
  }
  for (int i = 0; i < 12; ++i) {
    names.months[i] = LocaleItem(LOCALE_SMONTHNAME1 + i);
    names.shortMonths[i] = LocaleItem(LOCALE_SABBREVMONTHNAME1 + i);
  }
  names.am = LocaleItem(LOCALE_S1159);
  names.pm = LocaleItem(LOCALE_S2359);
  return names;
}

void CDateTimeFormatter::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME time;
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  double date = 0;
  SYSTEMTIME back;
  // Valid only when the round trip through the OLE date gives every field back.
  m_valid = year >= 0 && year <= 0xFFFF && SystemTimeToVariantTime(&time, &date) != 0 &&
            VariantTimeToSystemTime(date, &back) != 0 && back.wYear == year && back.wMonth == month &&
            back.wDay == day && back.wHour == hour && back.wMinute == minute && back.wSecond == second;
  // On failure the stored fields keep their earlier values; Format checks m_valid before using
  // them.
  if (!m_valid) return;
  m_year = year;
  m_month = month;
  m_day = day;
  m_hour = hour;
  m_minute = minute;
  m_second = second;
  const int64_t days = Platform::DaysFromCivil(year, month, day);
  // Day 0 gives 4 (Thursday); 4 January 1970 is day 3, giving 7 mod 7 = 0, Sunday. FloorMod keeps
  // days before 1970 within 0..6.
  m_dayOfWeek = static_cast<int>(Platform::FloorMod(days + 4, 7));  // 1 January 1970 was a Thursday
  // 1 January gives 1.
  m_dayOfYear = static_cast<int>(days - Platform::DaysFromCivil(year, 1, 1)) + 1;
}

std::wstring CDateTimeFormatter::Format(const std::wstring& picture, const CDateNames& names) const {
  if (!m_valid) return {};
  std::wstring text;
  for (size_t i = 0; i < picture.size();) {
    const wchar_t c = picture[i];
    if (c == L'\'') {
      // An unclosed quote copies the rest of the picture, and two quotes in a row copy nothing.
      const size_t end = picture.find(L'\'', i + 1);
      text += picture.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
      i = end == std::wstring::npos ? picture.size() : end + 1;
      continue;
    }
    if (!IsElementLetter(c)) {
      text += c;
      ++i;
      continue;
    }
    // "dd.MM.yyyy" splits into d×2, '.', M×2, '.', y×4.
    size_t run = i;
    while (run < picture.size() && picture[run] == c) ++run;
    text += Element(c, static_cast<int>(run - i), names);
    i = run;
  }
  return text;
}

std::wstring CDateTimeFormatter::Element(wchar_t letter, int count, const CDateNames& names) const {
  switch (letter) {
    case L'd':
      // One letter writes the number bare, two pad it to two digits.
      if (count <= 2) return Number(m_day, count == 2);
      if (count == 3) return names.shortDays[m_dayOfWeek];
      if (count == 4) return names.days[m_dayOfWeek];
      return kUnknown;
    case L'M':
      if (count <= 2) return Number(m_month, count == 2);
      if (count == 3) return names.shortMonths[m_month - 1];
      if (count == 4) return names.months[m_month - 1];
      return kUnknown;
    case L'y':
      if (count == 1) return Number(m_year, false);
      if (count == 2) return Number(m_year % 100, true);
      if (count == 4) {
        wchar_t buffer[16];
        // Padded to four digits, so year 999 gives "0999".
        std::swprintf(buffer, 16, L"%04d", m_year);
        return buffer;
      }
      return kUnknown;
    case L'q':
      // The quarter: month 5 gives (4 / 3) + 1 = 2.
      return count == 1 ? Number((m_month - 1) / 3 + 1, false) : kUnknown;
    case L'w': {
      // Weeks start on Sunday; the week holding 1 January is week 1.
      const int januaryFirst = ((m_dayOfWeek - (m_dayOfYear - 1)) % 7 + 7) % 7;
      return count == 1 ? Number((m_dayOfYear - 1 + januaryFirst) / 7 + 1, false) : kUnknown;
    }
    case L'g':
      // One g writes nothing.
      return count == 1 ? L"" : kUnknown;
    case L'h':
      // Twelve-hour clock: hours 0 and 12 give 12, and 13 gives 1.
      return count <= 2 ? Number(m_hour % 12 == 0 ? 12 : m_hour % 12, count == 2) : kUnknown;
    case L'H':
      return count <= 2 ? Number(m_hour, count == 2) : kUnknown;
    case L'm':
      return count <= 2 ? Number(m_minute, count == 2) : kUnknown;
    case L's':
      return count <= 2 ? Number(m_second, count == 2) : kUnknown;
    case L't': {
      const std::wstring& designator = m_hour < 12 ? names.am : names.pm;
      // One t writes the designator's first character, or nothing when it is empty.
      if (count == 1) return designator.substr(0, 1);
      return count == 2 ? designator : kUnknown;
    }
    default:
      return kUnknown;
  }
}

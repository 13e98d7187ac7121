#pragma once
// A date and time written through a locale's date picture: runs of d, M, y,
// q, w, g, h, H, m, s and t are elements, text in single quotes is copied
// without the quotes, anything else is copied as it is.

#include <array>
#include <string>

// Names the picture's long elements use; days start on Sunday.
struct CDateNames {
  std::array<std::wstring, 7> days;
  std::array<std::wstring, 7> shortDays;
  std::array<std::wstring, 12> months;
  std::array<std::wstring, 12> shortMonths;
  std::wstring am;
  std::wstring pm;

  // The user's locale's names.
  static CDateNames FromLocale();
};

class CDateTimeFormatter {
 public:
  // Invalid until set.
  CDateTimeFormatter() = default;
  // Invalid when any field is out of its calendar range (the day within its
  // month) or the year outside 100..9999.
  void SetDateTime(int year, int month, int day, int hour, int minute, int second);
  bool IsValid() const { return m_valid; }

  // Empty for an invalid date. A run of a length the letter has no element
  // for writes "???".
  std::wstring Format(const std::wstring& picture, const CDateNames& names) const;

 private:
  std::wstring Element(wchar_t letter, int count, const CDateNames& names) const;

  bool m_valid = false;
  int m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_minute = 0, m_second = 0;
  int m_dayOfWeek = 0;  // 0 Sunday
  int m_dayOfYear = 0;  // 1 on 1 January
};

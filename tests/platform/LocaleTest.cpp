/*
 * Checks GetLocaleInfoW through the platform layer. SetUserLocaleItem overrides one item of the
 * user default locale, and an empty value drops the override. Returned lengths count the closing
 * null, and a size of 0 asks only for that length. Too small a buffer, item 0x1000 and locale
 * 0x419 each give 0.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

TEST(Locale, DecimalSeparatorCanBeReplaced) {
  Platform::SetUserLocaleItem(LOCALE_SDECIMAL, L",");
  wchar_t buffer[4] = {};
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 4), 2);
  EXPECT_STREQ(buffer, L",");
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 1), 0);
  Platform::SetUserLocaleItem(LOCALE_SDECIMAL, L"");
  EXPECT_GE(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 4), 2);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1000, buffer, 4), 0);
  EXPECT_EQ(GetLocaleInfoW(0x419, LOCALE_SDECIMAL, buffer, 4), 0);
}

TEST(Locale, DatesAreRussianWhateverTheProcessLocaleUnlessReplaced) {
  wchar_t buffer[64] = {};
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 64), 1);
  // A picture of letter runs in the Russian order, never a strftime conversion.
  EXPECT_STREQ(buffer, L"dd.MM.yyyy");
  for (LCTYPE item : {LOCALE_SDAYNAME1 + 6, LOCALE_SABBREVDAYNAME1, LOCALE_SMONTHNAME1 + 11,
                      LOCALE_SABBREVMONTHNAME1}) {
    EXPECT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 64), 1) << item;
  }
  Platform::SetUserLocaleItem(LOCALE_SSHORTDATE, L"dd.MM.yyyy");
  // Ten characters plus the closing null give 11.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 64), 11);
  EXPECT_STREQ(buffer, L"dd.MM.yyyy");
  Platform::SetUserLocaleItem(LOCALE_SSHORTDATE, L"");
}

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
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1F, buffer, 4), 0);
  EXPECT_EQ(GetLocaleInfoW(0x419, LOCALE_SDECIMAL, buffer, 4), 0);
}

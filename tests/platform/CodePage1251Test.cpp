/*
 * Checks conversion between single-byte code page 1251 text and wide strings. Each nonzero byte
 * maps to one wide character and back, chosen bytes map to known characters, Russian text converts
 * both ways, and wide characters with no byte become '?'.
 */
#include "platform/CodePage1251.h"

#include <gtest/gtest.h>

using Platform::Cp1251ToWide;
using Platform::WideToCp1251;

TEST(CodePage1251, EveryByteRoundTrips) {
  std::string all;
  // Byte 0 is left out; the other 255 bytes must each give one wide character and come back
  // unchanged.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::wstring wide = Cp1251ToWide(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(WideToCp1251(wide), all);
}

struct ByteCase { unsigned char byte; wchar_t wide; };
const ByteCase kBytes[] = {
    {0x41, L'A'},     {0xC0, L'\u0410'}, {0xDF, L'\u042F'}, {0xE0, L'\u0430'},
    {0xFF, L'\u044F'}, {0xA8, L'\u0401'}, {0xB8, L'\u0451'}, {0xB9, L'\u2116'},
    {0x88, L'\u20AC'}, {0x96, L'\u2013'}, {0x98, L'\u0098'}, {0xA0, L'\u00A0'},
};

TEST(CodePage1251, MapsCyrillicAndPunctuation) {
  for (const auto& c : kBytes) {
    EXPECT_EQ(Platform::Cp1251ToWideChar(c.byte), c.wide) << int(c.byte);
    EXPECT_EQ(WideToCp1251(std::wstring(1, c.wide)), std::string(1, static_cast<char>(c.byte)));
  }
}

TEST(CodePage1251, RussianTextConvertsBothWays) {
  const std::string bytes = "\xD1\xE2\xFF\xE7\xFC \xEF\xEE\xF2\xE5\xF0\xFF\xED\xE0.";
  EXPECT_EQ(Cp1251ToWide(bytes), L"Связь потеряна.");
  EXPECT_EQ(WideToCp1251(L"Связь потеряна."), bytes);
}

TEST(CodePage1251, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(WideToCp1251(L"a\u00E9b\u4E2D\U0001F600"), "a?b??");
}

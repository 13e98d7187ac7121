/*
 * Checks ToUpper on code page 1251 bytes against Unicode's own capitals: first every single byte,
 * then whole texts.
 */
#include "foundation/TextCase.h"

#include <gtest/gtest.h>

#include "platform/CodePage1251.h"

namespace {

// Unicode's capital of a letter of the alphabets code page 1251 holds.
wchar_t UnicodeUpper(wchar_t c) {
  if (c >= L'a' && c <= L'z') return c - L'a' + L'A';
  if (c >= 0x0430 && c <= 0x044F) return c - 0x20;    // а-я
  // Gives the capitals at 0x0400-0x040F.
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;    // ѐ-џ
  if (c == 0x0491) return 0x0490;                     // ґ
  return c;
}

}  // namespace

TEST(TextCase, EveryByteUpperCasesAsUnicodeDoesWithinTheCodePage) {
  for (int b = 0; b < 256; ++b) {
    const wchar_t wide = Platform::Cp1251ToWideChar(static_cast<unsigned char>(b));
    const wchar_t upper = UnicodeUpper(wide);
    const std::string upperBytes = Platform::WideToCp1251(std::wstring(1, upper));
    // A byte keeps its value when its letter has no capital, or when the capital has no byte in
    // the code page; the conversion marks that case with a question mark.
    const unsigned char expected =
        upper != wide && upperBytes != "?" ? static_cast<unsigned char>(upperBytes[0]) : b;
    EXPECT_EQ(ToUpper(static_cast<unsigned char>(b)), expected) << "byte " << b;
  }
}

TEST(TextCase, TextKeepsItsLengthAndEveryOtherByte) {
  struct Case { std::string in, out; };
  // The embedded zero checks that the text form goes by length, not by the first zero byte.
  const Case cases[] = {
      {"sber", "SBER"},
      {"\xE0\xFF\xB8", "\xC0\xDF\xA8"},                       // а я ё
      {"Gazp-1.5%\xB5", "GAZP-1.5%\xB5"},                      // µ has no capital here
      {std::string("a\0b", 3), std::string("A\0B", 3)},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUpper(c.in), c.out) << c.in;
}

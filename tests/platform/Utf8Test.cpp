/*
 * Tests UTF-8 conversion both ways, including a character outside the basic plane. Malformed bytes
 * decode to U+FFFD instead of failing.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

using Platform::Utf8ToWide;
using Platform::WideToUtf8;

TEST(Utf8, RoundTripsAllPlanes) {
  const std::wstring text = L"A\u00E9\u0416\u20AC\U0001F600";
  const std::string bytes = "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(WideToUtf8(text), bytes);
  EXPECT_EQ(Utf8ToWide(bytes), text);
}

struct BadCase { const char* bytes; const wchar_t* wide; };
// Each bad byte of a surrogate gives its own U+FFFD. In E2 28 A1 the lead byte is replaced, '(' is
// kept and the stray A1 is replaced.
const BadCase kMalformed[] = {
    {"\xFFz", L"\uFFFDz"},           // impossible lead byte
    {"\xD0", L"\uFFFD"},             // truncated at the end
    {"\xC0\x80", L"\uFFFD\uFFFD"},   // overlong NUL
    {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // surrogate
    {"\xE2\x28\xA1", L"\uFFFD(\uFFFD"},
};

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  for (const auto& c : kMalformed) EXPECT_EQ(Utf8ToWide(c.bytes), c.wide) << c.bytes;
}

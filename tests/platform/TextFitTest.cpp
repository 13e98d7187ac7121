#include "platform/TextFit.h"

#include <string>

#include <gtest/gtest.h>

using Platform::FitText;

namespace {

// Ten units a character, as a fixed-pitch font.
int Fixed(const std::wstring& text) { return 10 * static_cast<int>(text.size()); }

// A proportional font: narrow points and ones, wide capitals.
int Proportional(const std::wstring& text) {
  int width = 0;
  for (wchar_t c : text) width += c == L'.' ? 3 : c == L'1' ? 5 : (c >= L'A' && c <= L'Z') ? 14 : 9;
  return width;
}

struct FitCase {
  const wchar_t* text;
  int width;
  const wchar_t* shown;
};
const FitCase kFixedCases[] = {
    {L"1000000.000000", 140, L"1000000.000000"},  // exactly as wide as the column
    {L"1000000.000000", 139, L"1000000.00..."},   // the start stays, the end gives way
    {L"160.55", 50, L"16..."},
    {L"GAZP", 40, L"GAZP"},
    {L"GAZP", 39, L"..."},
    {L"Объем покупки", 90, L"Объем..."},  // no space before the ellipsis
    {L"13.12.2026", 100, L"13.12.2026"},
    {L"03:08:15", 79, L"03:0..."},
    {L"", 0, L""},
    {L"abc", 29, L".."},  // not even the ellipsis fits
    {L"abc", 0, L""},
};

}  // namespace

TEST(TextFit, KeepsTheStartAndEndsACutTextWithAnEllipsis) {
  for (const FitCase& c : kFixedCases) EXPECT_EQ(FitText(c.text, c.width, Fixed), c.shown) << c.width;
}

// Whatever the width and font: what is shown fits, is the text itself or its
// longest start that fits with the ellipsis, and never a later part of it.
TEST(TextFit, ShowsTheLongestStartThatFitsAtEveryWidth) {
  for (const std::wstring text : {L"1000000.000000", L"SU26238RMFS4", L"L01-00000F00", L"Ц"}) {
    for (int width = Proportional(L"..."); width <= Proportional(text) + 5; ++width) {
      const std::wstring shown = FitText(text, width, Proportional);
      EXPECT_LE(Proportional(shown), width) << width;
      if (shown == text) {
        EXPECT_LE(Proportional(text), width);
        continue;
      }
      EXPECT_GT(Proportional(text), width);
      ASSERT_GE(shown.size(), 3u);
      ASSERT_EQ(shown.substr(shown.size() - 3), L"...");
      const std::wstring start = shown.substr(0, shown.size() - 3);
      EXPECT_EQ(text.compare(0, start.size(), start), 0) << width;
      EXPECT_GT(Proportional(text.substr(0, start.size() + 1) + L"..."), width) << width;
    }
  }
}

#include "platform/wx/TextMetrics.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>

namespace {

// The widest numbers a list shows: every digit, a decimal point and a grouped
// thousands separator make a number no wider than its count of characters.
const wchar_t* const kNumbers[] = {L"0000000000", L"8888888888", L"1000000", L"160.55",
                                   L"-9999.99", L"4444444", L"2026", L"13.12.2026"};

TEST(TextMetrics, NDigitsFitInNCharactersInEveryFontOfTheMachine) {
  wxBitmap bitmap(8, 8);
  wxMemoryDC dc(bitmap);
  const wxArrayString faces = wxFontEnumerator::GetFacenames();
  ASSERT_FALSE(faces.empty());
  for (const wxString& face : faces) {
    for (int points : {6, 7, 8, 9, 10, 12, 16}) {
      for (wxFontWeight weight : {wxFONTWEIGHT_NORMAL, wxFONTWEIGHT_BOLD}) {
        const wxFont font(wxFontInfo(points).FaceName(face).Bold(weight == wxFONTWEIGHT_BOLD));
        if (!font.IsOk()) continue;
        dc.SetFont(font);
        const int width = Platform::AverageCharWidth(dc);
        EXPECT_GE(width, dc.GetCharWidth()) << face << ' ' << points;
        for (const wchar_t* number : kNumbers) {
          const wxString text(number);
          EXPECT_LE(dc.GetTextExtent(text).GetWidth(), static_cast<int>(text.length()) * width)
              << face << ' ' << points << "pt: " << text;
        }
      }
    }
  }
}

}  // namespace

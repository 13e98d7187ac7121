/*
 * Measures text with a wxDC: one character is as wide as the widest of the font's own character
 * width and its ten digits, and fitting gives FitText a callback that measures each candidate in
 * the dc's font.
 */
#include "platform/wx/TextMetrics.h"

#include <algorithm>

#include "platform/TextFit.h"

namespace Platform {

int AverageCharWidth(const wxDC& dc) {
  int width = dc.GetCharWidth();
  for (wxChar digit = '0'; digit <= '9'; ++digit) {
    width = std::max(width, dc.GetTextExtent(wxString(digit)).GetWidth());
  }
  return width;
}

wxString FitTextIn(const wxDC& dc, const wxString& text, int width) {
  return FitText(text.ToStdWstring(), width,
                 [&dc](const std::wstring& part) { return dc.GetTextExtent(part).GetWidth(); });
}

}  // namespace Platform

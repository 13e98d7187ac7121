#include "platform/wx/TextMetrics.h"

#include <algorithm>

namespace Platform {

int AverageCharWidth(const wxDC& dc) {
  int width = dc.GetCharWidth();
  for (wxChar digit = '0'; digit <= '9'; ++digit) {
    width = std::max(width, dc.GetTextExtent(wxString(digit)).GetWidth());
  }
  return width;
}

}  // namespace Platform

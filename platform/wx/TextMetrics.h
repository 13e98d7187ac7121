#pragma once
// Widths the interface gives in characters. On the handheld a column or a
// field N average characters wide held N digits; GTK's average character
// width is narrower than a digit in most fonts, so every width sized by
// characters takes its character from here instead.

#include <wx/dc.h>

namespace Platform {

// The width of one character of the dc's font: the widest digit, and never
// less than the font's own average width.
int AverageCharWidth(const wxDC& dc);

// A line of text in a width, measured in the dc's font: whole when it fits,
// else its longest start that fits followed by an ellipsis (FitText).
wxString FitTextIn(const wxDC& dc, const wxString& text, int width);

}  // namespace Platform

#pragma once
// A check's or radio button's text that GTK may draw in less room than the
// whole text needs, ended with an ellipsis. GTK otherwise takes the whole
// text as the control's least width and warns (a Gtk-CRITICAL) whenever the
// control is laid out narrower, as it is for a moment while the form cuts the
// text for a narrow screen. wx has no call for it: GTK's own is used.

#include <wx/window.h>

namespace Platform {

// Lets the control's text shrink below its whole width; does nothing to a
// control without such a text.
void LetTextShrink(wxWindow& control);

}  // namespace Platform

#pragma once
// Tab and Shift+Tab walk a window's controls and wrap round inside it: a
// form's controls in its template's order, any other window's top to bottom
// and left to right. wx's own walk is not used: on GTK it leaves the focus in
// a drop list's inner button, where wx no longer sees it and the next Tab
// goes nowhere, and it leaves a form that lies inside the frame.

#include <vector>

#include <wx/window.h>

namespace KeyboardWalk {

// The controls Tab walks under the root, in order: those shown, enabled and
// taking the focus from the keyboard (a sheet's tabs, then its page's), and
// the windows that take the keys themselves (lists, the chart) as one stop.
std::vector<wxWindow*> Order(wxWindow& root);

// The control Tab (forward) or Shift+Tab moves to from `from`, the control
// with the focus or a window inside it; from outside the walk, the first or
// the last. Null when nothing under the root takes the focus.
wxWindow* Next(wxWindow& root, wxWindow* from, bool forward);

// Gives the control the focus as Tab does, brought wholly into view in its form.
void Focus(wxWindow& control);
// The same for a field the user is to type again: its whole text selected,
// so that typing replaces it.
void FocusToRetype(wxWindow& field);

// Tab and Shift+Tab in any control under the root walk the root's controls.
// Where the root holds a sheet, Ctrl+Tab and Ctrl+PageDown turn it to the
// next page, Ctrl+Shift+Tab and Ctrl+PageUp to the previous, round at the
// ends as its tabs do, from any control of the root; the focus goes to the
// new page's first control.
void WalkWithTab(wxWindow& root);

}  // namespace KeyboardWalk

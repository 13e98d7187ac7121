#pragma once
// The least size GTK draws a window's widget in. Given less, GTK squeezes its
// parts below their own least and says so on stderr; wx's sizers know only
// their own best sizes, which for a notebook's tabs or a scroll bar can be less.

#include <wx/window.h>

namespace Platform {

wxSize GetLeastSize(const wxWindow& window);

}  // namespace Platform

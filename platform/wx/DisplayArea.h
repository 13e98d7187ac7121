#pragma once
// The usable area of the display a window opens on (without the desktop's
// panels): what the frame and the dialogs size themselves to. Tests stand in
// a display of the size they check, whatever screen they run on.

#include <wx/gdicmn.h>
#include <wx/window.h>

namespace Platform {

// The area of the display the window lies on; of the primary display when
// the window is null or on none.
wxRect GetDisplayArea(const wxWindow* window);

// From now on every window is on a display of this area; an empty rectangle
// gives the real displays back.
void SetDisplayArea(const wxRect& area);

}  // namespace Platform

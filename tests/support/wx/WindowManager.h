#pragma once
// What a window manager changes for a test that taps real windows: which
// manager runs, and whether it has put a window on the screen yet. wx counts a
// top-level window shown from the moment it is asked to show it; under a
// manager the show is deferred and the window mapped later, and until then
// its controls have no place on the screen (wx's ClientToScreen gives up).

#include <string>

#include <wx/toplevel.h>

namespace KvTest {

// The running window manager's name in lower case ("openbox"); "none" when
// no manager runs.
std::string WindowManagerName();
// The window is mapped on the screen, its controls with it.
bool IsMapped(const wxTopLevelWindow& window);

}  // namespace KvTest

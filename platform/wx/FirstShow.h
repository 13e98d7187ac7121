#pragma once
// A top-level window laid out at its own size from its very first show.
//
// Under a window manager wx defers a window's first show until the manager
// has told the size of its decorations, and until then leaves the window
// realized at GTK's 1x1 placeholder size; GTK lays the window's menu bar and
// toolbar out in that placeholder when the show comes, narrower than their
// least width. A window realized beforehand gets GTK's allocation at the size
// it was given, and the manager's decorations come round it.

#include <wx/toplevel.h>

namespace Platform {

// Call once the window has its size and before it is first shown.
void RealizeAtOwnSize(wxTopLevelWindow& window);

}  // namespace Platform

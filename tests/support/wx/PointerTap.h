#pragma once
// A real pointer press and release at a place on the screen, through the X
// server as a user's would come (GTK's grabs and focus-in included), and the
// events they bring handled. wxUIActionSimulator does the same but waits tens
// of milliseconds after each step, too slow for a tap on every point of a grid.

#include <wx/gdicmn.h>

namespace KvTest {

void PointerTap(const wxPoint& screenPoint);
// A press at `from`, the pointer moved to `to` in a few steps with the button
// held, and the release there, as a user's drag.
void PointerDrag(const wxPoint& from, const wxPoint& to);

}  // namespace KvTest

#pragma once
// The screen-fit rules applied to top-level windows: the frame on the display
// it opens on, a dialog over its owner on the owner's display.

#include <wx/toplevel.h>

// Sizes and places the frame by its display's usable area.
void PlaceFrameOnDisplay(wxTopLevelWindow& frame);

// Gives the dialog the outer size that shows `bestClient` (its whole content),
// cut to the display, over its owner. True when the content had to be cut.
bool PlaceDialogOnDisplay(wxTopLevelWindow& dialog, const wxSize& bestClient);

#pragma once
// The screen-fit rules applied to top-level windows: the frame on the display
// it opens on, a dialog over its owner on the owner's display.

#include <wx/toplevel.h>
#include <wx/window.h>

// Sizes and places the frame by its display's usable area.
void PlaceFrameOnDisplay(wxTopLevelWindow& frame);

// Gives the dialog the outer size that shows `bestClient` (its whole content),
// cut to the display, over its owner. True when the content had to be cut.
bool PlaceDialogOnDisplay(wxTopLevelWindow& dialog, const wxSize& bestClient);

// The least size of the window's sizer with `part` counted at `partLeast`;
// the part keeps the least size it had.
wxSize SizerLeastWith(wxWindow& window, wxWindow& part, const wxSize& partLeast);

// Lets the dialog shrink, by the user's hand or to the display, only as far as
// its sizer's least size with `yielding` (the part that scrolls or cuts its
// content) counted at `yieldingLeast`: every other control keeps at least the
// room GTK draws it in.
void KeepDialogAboveLeast(wxTopLevelWindow& dialog, wxWindow& yielding, const wxSize& yieldingLeast);

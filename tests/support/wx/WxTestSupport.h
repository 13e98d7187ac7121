#pragma once
// Helpers for tests that open windows: pumping events until a condition
// holds, running a modal dialog with a script inside its loop, tearing every
// window down, and saving a screenshot for a person to look at.

#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/textentry.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "platform/Canvas.h"

namespace KvTest {

// Pumps wx events (timers, CallAfter, repaint) until the condition holds or
// the time-out passes; returns the condition's last value.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Pumps for a while, for repaints to land.
void PumpFor(int milliseconds);
// Pumps until nothing has run for a few frames of GTK's clock: what was
// queued, and all it queued in turn, has run. False when the events never
// quiet down within the bound. The sign a check that something must NOT
// happen waits for.
bool PumpUntilQuiet(int timeoutMs = 5000);
// Pumps until a call queued now has run and two idle passes after it (in
// which wx deletes the windows closed before): what was queued before it has
// run. For a check that something must NOT happen where a timer keeps the
// events from ever being quiet.
bool PumpUntilQueueHasRun(int timeoutMs = 5000);
// Pumps until GTK has laid the window out at the size wx gave it (mapped,
// and it and each of its shown windows allocated at their wx sizes), then
// until the events that layout started have run. False when that does not
// happen within the bound.
bool PumpUntilLaidOut(wxWindow& window, int timeoutMs = 5000);
// Refreshes the window and pumps until it has been painted anew, for a
// screenshot of what it now shows; false when no paint comes.
bool PumpUntilRepainted(wxWindow& window);
// Moves the pointer to the point of the screen and pumps until the X server
// has it there, so that a click after it lands there; false when it never does.
bool MovePointerTo(wxUIActionSimulator& user, const wxPoint& screenPoint);

// Shows the dialog modally and runs `inside` from within its loop once it is
// up. A dialog still open after the time-out fails the test and is ended
// with wxID_CANCEL, as is one `inside` left on a fatal failure. Returns what
// ShowModal returned.
int RunModal(wxDialog& dialog, const std::function<void()>& inside, int timeoutMs = 10000);

// Clicks the button of the id inside the window, as the button itself would.
void PressButton(wxWindow& window, int id);

// A left click on the middle of a cell, handed to the grid's cell window as
// the pointer would (a simulated click lands on whatever window of a parallel
// test lies on top), with Shift and Ctrl held as `modifiers` says.
void ClickCell(wxGrid& grid, int row, int col, int modifiers = wxMOD_NONE);
// How far the grid is scrolled sideways, in pixels.
int ScrollX(const wxGrid& grid);
// A key pressed, handed to the window as if it had the focus.
void PressKey(wxWindow& window, int code);

// A scroll bar's request as wxGTK reports it: the thumb already moved (a
// line, a page, to an end, or to `thumb` for the thumb's own events), the
// request, then the change unless the thumb is still being dragged.
void SendScroll(wxScrollBar& bar, wxEventType type, int thumb = 0);
// The wheel over a scroll bar (any move of neither a line nor a page with no
// button held), as wxGTK reports it: the thumb moved to `thumb`, a
// THUMBTRACK with no THUMBRELEASE after it, then the change.
void SendWheelScroll(wxScrollBar& bar, int thumb);

// The field's whole text is selected, so that typing replaces it.
bool AllSelected(const wxTextEntry& field);

// Destroys every top-level window and pumps until they are gone.
void DestroyAllTopLevels();
// Destroys the top-level window and pumps until wx has deleted it; false when
// it is still there after the bound.
bool DestroyTopLevel(wxWindow* window);

// A pixel of the picture as a 0x00BBGGRR colour, as the canvas writes them.
COLORREF PixelAt(const wxImage& image, int x, int y);

// Saves what the window shows as build/screenshots/<name>.png; a picture
// that cannot be written fails the test.
void SaveScreenshot(wxWindow* window, const std::string& name);
// The same of the whole window as the screen shows it (a frame's menu bar
// and toolbar too; GTK's labels may be missing from it).
void SaveScreenScreenshot(wxWindow* window, const std::string& name);
// A picture made by the test itself, as build/screenshots/<name>.png.
void SaveBitmapScreenshot(const wxBitmap& bitmap, const std::string& name);

// Every cell of the grid's rows, row by row, as one text: a change anywhere
// in the grid changes it.
std::wstring GridText(const wxGrid& grid);

}  // namespace KvTest

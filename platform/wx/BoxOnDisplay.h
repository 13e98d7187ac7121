#pragma once
// GTK's own message box kept within the display's usable area, the window
// manager's frame included. GTK sizes the box's client area alone, as wide as
// its text asks up to the whole monitor, so under a manager its frame ran past
// the screen's edge; wx neither sizes nor places this box. wx has no call for
// it: GTK's own are used, on the box as GTK makes it.

#include <wx/gdicmn.h>
#include <wx/window.h>

namespace Platform {

// The box's client width: its natural width where that fits in `area` with
// the frame, never below its least.
int BoxClientWidth(const wxRect& area, const wxSize& frame, int leastWidth, int naturalWidth);
// The box's rectangle with its frame round a client of `client` size (its
// height cut to the area), centred over `over` and moved inside the area.
wxRect BoxFrameRect(const wxRect& area, const wxSize& frame, const wxRect& over, const wxSize& client);

// While it lives, every GTK message box that comes up is kept on the display
// of `owner` (the primary display when null), centred over it, with room for
// the frame its top-level window has.
class CBoxOnDisplay {
 public:
  explicit CBoxOnDisplay(wxWindow* owner);
  ~CBoxOnDisplay();
  CBoxOnDisplay(const CBoxOnDisplay&) = delete;
  CBoxOnDisplay& operator=(const CBoxOnDisplay&) = delete;

  const wxRect& Area() const { return m_area; }
  const wxSize& Frame() const { return m_frame; }
  const wxRect& Over() const { return m_over; }

 private:
  wxRect m_area;
  wxSize m_frame;  // what the manager adds round a client area
  wxRect m_over;   // the owner's window, frame included, or the area
  unsigned long m_hook = 0;
};

}  // namespace Platform

#pragma once
// The main frame's client area and the parent of every workspace view. The
// caption bar keeps itself across the top; the views fill the rest. Tab and
// Shift+Tab walk the shown view and the caption bar's buttons, round.

#include <wx/window.h>

class CChildView : public wxWindow {
 public:
  explicit CChildView(wxWindow* parent);

  // The rectangle the views take: below the caption bar, the rest of the area.
  wxRect GetViewArea() const;

 private:
  void OnSize(wxSizeEvent& event);
};

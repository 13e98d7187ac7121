#pragma once
// What a notebook's tabs show as GTK draws them: each tab's label, its text
// and whether GTK gives it the room its whole text needs. wx knows only the
// text it set; a scrolling tab strip or an ellipsizing label shows less.

#include <vector>

#include <wx/notebook.h>
#include <wx/string.h>

namespace Platform {

struct CTabLabel {
  wxString text;       // the label's own text, as GTK holds it
  bool inView = false;  // the tab is in the strip's view, not scrolled away
  bool ellipsized = false;
  int left = 0;         // the label's left edge within the notebook
  int width = 0;        // the label's allocated width
  int wholeWidth = 0;   // the width its whole text needs
};

// One per page; empty where the notebook is not GTK's.
std::vector<CTabLabel> GetTabLabels(const wxNotebook& sheet);

}  // namespace Platform

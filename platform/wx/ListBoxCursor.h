#pragma once
// The keyboard cursor of a GTK list box: the row drawn with the focus frame,
// which the arrows move and Space acts on. wx has no call for it; in a list
// of several chosen rows it is not the selection.

#include <wx/listbox.h>

namespace Platform {

// The cursor's row; -1 when there is none (or GTK's calls cannot be found).
int GetListBoxCursor(const wxListBox& list);
// Puts the cursor on the row and brings it into view, the selection kept as
// it was and no selection event sent.
void SetListBoxCursor(wxListBox& list, int row);

}  // namespace Platform

#pragma once
// The keyboard cursor of a GTK list box: the row drawn with the focus frame,
// which the arrows move and Space acts on. wx has no call for it; in a list
// of several chosen rows it is not the selection.

#include <wx/listbox.h>

namespace Platform {

// Whether the list's cursor can be read and moved: the list is GTK's tree
// view, as wx builds it. Where it is not, the list keeps GTK's own keys.
bool HasListBoxCursor(const wxListBox& list);
// The cursor's row; -1 when there is none (or no cursor can be read).
int GetListBoxCursor(const wxListBox& list);
// Puts the cursor on the row and brings it into view, the selection kept as
// it was and no selection event sent.
void SetListBoxCursor(wxListBox& list, int row);

}  // namespace Platform

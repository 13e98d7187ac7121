#pragma once
// The keys of every check list, a report list whose rows carry check boxes
// or a list box in which each row is chosen on its own: the arrows, Home,
// End, Page Up and Page Down walk the rows from the highlighted one, Space
// ticks or unticks it (chooses it or gives it up, as a tap does), and Return
// is the dialog's OK. The list takes the focus when its dialog opens: a
// report list on its selected row, a list box on its first, in view. Left to
// GTK, the arrows of a list box choose one row and drop the others, and the
// report list walks from a row it keeps apart from the one it shows. Where a
// list box's cursor cannot be reached, its arrows, page keys and Space stay
// GTK's own.

#include <wx/listbox.h>
#include <wx/listctrl.h>

#include "platform/wx/ListBoxCursor.h"

namespace CheckListKeys {

// The row Up, Down, Home, End, Page Up or Page Down goes to from `from` in a
// list of `count` rows showing `page` of them; -1 for any other key or an
// empty list. From no row the walk starts at the first.
long Step(int key, long from, long count, long page);

// How the keys reach a list box's cursor: GTK's own unless a test stands in.
struct CListBoxCursor {
  bool (*available)(const wxListBox&) = Platform::HasListBoxCursor;
  int (*get)(const wxListBox&) = Platform::GetListBoxCursor;
  void (*set)(wxListBox&, int) = Platform::SetListBoxCursor;
};

// Gives the list the keys above; for the life of the list.
void Attach(wxListView& list);
void Attach(wxListBox& list, const CListBoxCursor& cursor = {});

}  // namespace CheckListKeys

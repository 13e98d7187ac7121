#pragma once
// The keys of every check list, a report list whose rows carry check boxes:
// the arrows, Home, End, Page Up and Page Down walk the rows from the
// highlighted one, Space ticks or unticks it, and Return is the dialog's OK.
// The list takes the focus when its dialog opens, on its highlighted row (the
// selected one, else the first), in view. GTK's generic list would move from
// a row it keeps apart from the one shown, and Space would reach a button.

#include <wx/listctrl.h>

namespace CheckListKeys {

// The row Up, Down, Home, End, Page Up or Page Down goes to from `from` in a
// list of `count` rows showing `page` of them; -1 for any other key or an
// empty list. From no row the walk starts at the first.
long Step(int key, long from, long count, long page);

// Gives the list the keys above; for the life of the list.
void Attach(wxListView& list);

}  // namespace CheckListKeys

#include "app/forms/CheckListKeys.h"

#include <algorithm>
#include <functional>

#include <wx/button.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "app/forms/GuardedHandler.h"
#include "platform/wx/ListBoxCursor.h"

namespace CheckListKeys {
namespace {

// The row the keys act on: the focused one, else the selected, else none.
long Highlighted(const wxListView& list) {
  const long focused = list.GetFocusedItem();
  if (focused >= 0 && focused < list.GetItemCount()) return focused;
  return list.GetFirstSelected();
}

// Highlights and selects the row and brings it into view.
void Highlight(wxListView& list, long row) {
  list.SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list.EnsureVisible(row);
}

// The highlighted row, or the first when there is none, shown highlighted.
void ShowHighlight(wxListView& list) {
  if (list.GetItemCount() == 0) return;
  const long row = Highlighted(list);
  Highlight(list, row >= 0 ? row : 0);
}

// Return as the dialog's OK button: its own handler decides.
void PressOk(wxWindow& list) {
  wxWindow* top = wxGetTopLevelParent(&list);
  wxWindow* ok = top != nullptr ? top->FindWindow(wxID_OK) : nullptr;
  if (ok == nullptr || !ok->IsEnabled()) return;
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(ok);
  ok->ProcessWindowEvent(click);
}

// The list box's cursor, or the first row when it has none.
void ShowCursor(wxListBox& list, const CListBoxCursor& cursor) {
  if (list.GetCount() == 0) return;
  const int row = cursor.get(list);
  cursor.set(list, row >= 0 ? row : 0);
}

// Chooses the row or gives it up, and tells the dialog as a tap does.
void Toggle(wxListBox& list, const CListBoxCursor& cursor, int row) {
  const bool chosen = !list.IsSelected(row);
  if (chosen)
    list.SetSelection(row);
  else
    list.Deselect(row);
  wxCommandEvent tap(wxEVT_LISTBOX, list.GetId());
  tap.SetEventObject(&list);
  tap.SetInt(row);
  tap.SetExtraLong(chosen ? 1 : 0);
  list.ProcessWindowEvent(tap);
  // The dialog may have chosen rows anew; the cursor stays where it was.
  cursor.set(list, row);
}

// The dialog opens with the keys in the list, once it is on the screen, and
// Tab into the list shows the row the keys act on.
void TakeFocusOnOpen(wxWindow& list, const std::function<void()>& show, const std::function<void()>& open) {
  list.Bind(wxEVT_CHILD_FOCUS, [&list, show](wxChildFocusEvent& event) {
    event.Skip();
    list.CallAfter([&list, show] { RunGuarded(&list, show); });
  });
  wxWindow* top = wxGetTopLevelParent(&list);
  if (top == nullptr) return;
  // The dialog outlives its list only while it is torn down; the weak
  // reference keeps its handler off a list that has gone.
  top->Bind(wxEVT_SHOW, [weak = wxWeakRef<wxWindow>(&list), open](wxShowEvent& event) {
    event.Skip();
    wxWindow* list = weak.get();
    if (!event.IsShown() || list == nullptr) return;
    list->CallAfter([list, open] {
      RunGuarded(list, [&] {
        list->SetFocus();
        open();
      });
    });
  });
}

// What the keys need of a list, whatever its kind.
struct CRows {
  // False where the row the keys act on cannot be known: the list keeps its
  // own keys then, rather than lose them all.
  std::function<bool()> walkable;
  std::function<long()> highlighted;  // -1: none
  std::function<long()> count;
  std::function<long()> page;
  std::function<void(long)> moveTo;
  std::function<void(long)> toggle;
  // Shows the highlighted row, or the first when there is none.
  std::function<void()> show;
  // Puts the highlight where the list opens.
  std::function<void()> open;
};

void BindKeys(wxWindow& list, const CRows& rows) {
  // The generic list hands its keys to the list first.
  list.Bind(wxEVT_KEY_DOWN, [&list, rows](wxKeyEvent& event) {
    if (event.HasAnyModifiers()) {
      event.Skip();
      return;
    }
    const int key = event.GetKeyCode();
    RunGuarded(&list, [&] {
      if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        PressOk(list);
        return;
      }
      if (!rows.walkable()) {
        event.Skip();
        return;
      }
      const long row = rows.highlighted();
      if (key == WXK_SPACE) {
        if (row >= 0)
          rows.toggle(row);
        else
          rows.show();
      } else if (const long to = Step(key, row, rows.count(), rows.page()); to >= 0) {
        rows.moveTo(to);
      } else {
        event.Skip();
      }
    });
  });
  TakeFocusOnOpen(list, rows.show, rows.open);
}

}  // namespace

long Step(int key, long from, long count, long page) {
  if (count <= 0) return -1;
  const long last = count - 1;
  page = std::max(1L, page);
  if (from < 0 || from > last) {
    switch (key) {
      case WXK_UP: case WXK_DOWN: case WXK_HOME: case WXK_PAGEUP: case WXK_PAGEDOWN: return 0;
      case WXK_END: return last;
      default: return -1;
    }
  }
  switch (key) {
    case WXK_UP: return std::max(0L, from - 1);
    case WXK_DOWN: return std::min(last, from + 1);
    case WXK_HOME: return 0;
    case WXK_END: return last;
    case WXK_PAGEUP: return std::max(0L, from - page);
    case WXK_PAGEDOWN: return std::min(last, from + page);
    default: return -1;
  }
}

void Attach(wxListView& list) {
  BindKeys(list, {[] { return true; }, [&list] { return Highlighted(list); }, [&list] { return static_cast<long>(list.GetItemCount()); },
                  [&list] { return static_cast<long>(list.GetCountPerPage()); },
                  [&list](long row) { Highlight(list, row); },
                  [&list](long row) { list.CheckItem(row, !list.IsItemChecked(row)); },
                  [&list] { ShowHighlight(list); }, [&list] { ShowHighlight(list); }});
}

void Attach(wxListBox& list, const CListBoxCursor& cursor) {
  BindKeys(list, {[&list, cursor] { return cursor.available(list); },
                  [&list, cursor] { return static_cast<long>(cursor.get(list)); },
                  [&list] { return static_cast<long>(list.GetCount()); },
                  [&list] { return static_cast<long>(list.GetCountPerPage()); },
                  [&list, cursor](long row) { cursor.set(list, static_cast<int>(row)); },
                  [&list, cursor](long row) { Toggle(list, cursor, static_cast<int>(row)); },
                  [&list, cursor] { ShowCursor(list, cursor); },
                  [&list, cursor] {
                    if (list.GetCount() > 0) cursor.set(list, 0);
                  }});
}

}  // namespace CheckListKeys

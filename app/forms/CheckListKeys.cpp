#include "app/forms/CheckListKeys.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/toplevel.h>

#include "app/forms/GuardedHandler.h"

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
void PressOk(wxListView& list) {
  wxWindow* top = wxGetTopLevelParent(&list);
  wxWindow* ok = top != nullptr ? top->FindWindow(wxID_OK) : nullptr;
  if (ok == nullptr || !ok->IsEnabled()) return;
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(ok);
  ok->ProcessWindowEvent(click);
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
  // The generic list hands its keys to the list first.
  list.Bind(wxEVT_KEY_DOWN, [&list](wxKeyEvent& event) {
    if (event.HasAnyModifiers()) {
      event.Skip();
      return;
    }
    const int key = event.GetKeyCode();
    RunGuarded(&list, [&] {
      const long row = Highlighted(list);
      if (key == WXK_SPACE) {
        if (row >= 0) list.CheckItem(row, !list.IsItemChecked(row));
        else ShowHighlight(list);
      } else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        PressOk(list);
      } else if (const long to = Step(key, row, list.GetItemCount(), list.GetCountPerPage()); to >= 0) {
        Highlight(list, to);
      } else {
        event.Skip();
      }
    });
  });
  // Tab into the list shows the row the keys act on.
  list.Bind(wxEVT_CHILD_FOCUS, [&list](wxChildFocusEvent& event) {
    event.Skip();
    list.CallAfter([&list] { RunGuarded(&list, [&] { ShowHighlight(list); }); });
  });
  // The dialog opens with the keys in the list, once it is on the screen.
  if (wxWindow* top = wxGetTopLevelParent(&list))
    top->Bind(wxEVT_SHOW, [&list](wxShowEvent& event) {
      event.Skip();
      if (!event.IsShown()) return;
      list.CallAfter([&list] {
        RunGuarded(&list, [&] {
          list.SetFocus();
          ShowHighlight(list);
        });
      });
    });
}

}  // namespace CheckListKeys

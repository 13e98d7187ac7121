#include "app/forms/KeyboardWalk.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/control.h>
#include <wx/notebook.h>
#include <wx/textentry.h>

#include "app/forms/GuardedHandler.h"
#include "app/forms/ScrollingForm.h"

namespace KeyboardWalk {
namespace {

void Collect(wxWindow& window, std::vector<wxWindow*>& order);

void CollectChildren(wxWindow& parent, std::vector<wxWindow*>& order) {
  std::vector<wxWindow*> children(parent.GetChildren().begin(), parent.GetChildren().end());
  // Row by row, as they stand: a dialog's form above its buttons, and the
  // buttons in the order the platform put them.
  std::stable_sort(children.begin(), children.end(), [](const wxWindow* a, const wxWindow* b) {
    const wxPoint pa = a->GetPosition();
    const wxPoint pb = b->GetPosition();
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
  });
  for (wxWindow* child : children) Collect(*child, order);
}

void Collect(wxWindow& window, std::vector<wxWindow*>& order) {
  if (!window.IsShown() || window.IsTopLevel()) return;
  if (auto* form = dynamic_cast<CScrollingForm*>(&window)) {
    for (wxWindow* control : form->GetControls())
      if (control != nullptr) Collect(*control, order);
    return;
  }
  // A control is one stop, whatever windows it is made of; a sheet's page
  // follows its tabs.
  if (window.IsKindOf(wxCLASSINFO(wxControl))) {
    if (window.CanAcceptFocusFromKeyboard()) order.push_back(&window);
    if (auto* sheet = dynamic_cast<wxBookCtrlBase*>(&window))
      if (wxWindow* page = sheet->GetCurrentPage()) Collect(*page, order);
    return;
  }
  // A window that takes the keys itself (a list walking its rows, the chart)
  // is one stop too: its inner windows are its parts.
  if (window.HasFlag(wxWANTS_CHARS)) {
    if (window.CanAcceptFocusFromKeyboard()) order.push_back(&window);
    return;
  }
  CollectChildren(window, order);
}

}  // namespace

std::vector<wxWindow*> Order(wxWindow& root) {
  std::vector<wxWindow*> order;
  if (dynamic_cast<CScrollingForm*>(&root) != nullptr)
    Collect(root, order);
  else
    CollectChildren(root, order);
  return order;
}

wxWindow* Next(wxWindow& root, wxWindow* from, bool forward) {
  const std::vector<wxWindow*> order = Order(root);
  if (order.empty()) return nullptr;
  const int count = static_cast<int>(order.size());
  // The control itself, else the innermost control holding it (a sheet
  // holds its page's controls too).
  int at = -1;
  for (int i = 0; i < count && from != nullptr; ++i) {
    if (order[i] == from) {
      at = i;
      break;
    }
    if (order[i]->IsDescendant(from)) at = i;
  }
  if (at < 0) return forward ? order.front() : order.back();
  return order[(at + (forward ? 1 : count - 1)) % count];
}

void Focus(wxWindow& control) {
  control.SetFocusFromKbd();
  // wx is not told of the focus in every control (a drop list's goes to its
  // inner button), so the control is brought into view here.
  for (wxWindow* parent = control.GetParent(); parent != nullptr && !parent->IsTopLevel();
       parent = parent->GetParent())
    if (auto* form = dynamic_cast<CScrollingForm*>(parent)) {
      form->ShowControl(control);
      break;
    }
}

void FocusToRetype(wxWindow& field) {
  Focus(field);
  if (auto* edit = dynamic_cast<wxTextEntry*>(&field)) edit->SelectAll();
}

namespace {

// The pages a key turns the sheet by: Ctrl+Tab and Ctrl+PageDown the next,
// Ctrl+Shift+Tab and Ctrl+PageUp the previous; 0 for any other key.
int PageStep(const wxKeyEvent& event) {
  if (!event.ControlDown() || event.AltDown() || event.MetaDown()) return 0;
  switch (event.GetKeyCode()) {
    case WXK_TAB:
      return event.ShiftDown() ? -1 : 1;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      return event.ShiftDown() ? 0 : 1;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      return event.ShiftDown() ? 0 : -1;
    default:
      return 0;
  }
}

// The sheet holding the control, else the one under the root; null when none.
wxBookCtrlBase* SheetOf(wxWindow& root, wxWindow* from) {
  for (wxWindow* window = from; window != nullptr; window = window->GetParent()) {
    if (auto* sheet = dynamic_cast<wxBookCtrlBase*>(window)) return sheet;
    if (window == &root || window->IsTopLevel()) break;
  }
  // From a control beside the sheet (a dialog's buttons), the root's own sheet.
  std::vector<wxWindow*> windows(root.GetChildren().begin(), root.GetChildren().end());
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i]->IsTopLevel() || !windows[i]->IsShown()) continue;
    if (auto* sheet = dynamic_cast<wxBookCtrlBase*>(windows[i])) return sheet;
    windows.insert(windows.end(), windows[i]->GetChildren().begin(), windows[i]->GetChildren().end());
  }
  return nullptr;
}

// Turns the sheet by the step, round at its ends, and gives the new page's
// first control the focus. False when the sheet has no page to turn to.
bool TurnPage(wxBookCtrlBase& sheet, int step) {
  const int count = static_cast<int>(sheet.GetPageCount());
  const int from = sheet.GetSelection();
  if (count < 2 || from < 0) return false;
  const int to = (from + step + count) % count;
  // The page shown is asked first: one holding a value it cannot keep vetoes,
  // and its box has put the focus on that value. On GTK, SetSelection turns
  // the page even when its own question was vetoed after a box, so the
  // question is put here first.
  wxBookCtrlEvent changing(wxEVT_NOTEBOOK_PAGE_CHANGING, sheet.GetId(), to, from);
  changing.SetEventObject(&sheet);
  sheet.GetEventHandler()->ProcessEvent(changing);
  if (!changing.IsAllowed()) return true;
  sheet.SetSelection(static_cast<size_t>(to));
  if (sheet.GetSelection() != to) return true;
  const std::vector<wxWindow*> order = Order(*sheet.GetPage(static_cast<size_t>(to)));
  if (!order.empty()) {
    Focus(*order.front());
  } else {
    sheet.SetFocusFromKbd();
  }
  return true;
}

}  // namespace

void WalkWithTab(wxWindow& root) {
  root.Bind(wxEVT_CHAR_HOOK, [&root](wxKeyEvent& event) {
    const int pageStep = PageStep(event);
    const bool tab = event.GetKeyCode() == WXK_TAB && !event.ControlDown() && !event.AltDown() && !event.MetaDown();
    if (pageStep == 0 && !tab) {
      event.Skip();
      return;
    }
    bool handled = true;
    RunGuarded(&root, [&] {
      // The key comes from the control that has it, even where wx has lost
      // track of the focus (a drop list's inner button).
      wxWindow* from = dynamic_cast<wxWindow*>(event.GetEventObject());
      if (from == nullptr || from == &root) from = wxWindow::FindFocus();
      if (tab) {
        if (wxWindow* to = Next(root, from, !event.ShiftDown())) Focus(*to);
        return;
      }
      wxBookCtrlBase* sheet = SheetOf(root, from);
      handled = sheet != nullptr && TurnPage(*sheet, pageStep);
    });
    // Without a sheet the keys are the control's own.
    if (!handled) event.Skip();
  });
}

}  // namespace KeyboardWalk

#include "app/forms/KeyboardWalk.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/control.h>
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

void WalkWithTab(wxWindow& root) {
  root.Bind(wxEVT_CHAR_HOOK, [&root](wxKeyEvent& event) {
    // Ctrl+Tab is the sheet's: it turns the page.
    if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown() || event.MetaDown()) {
      event.Skip();
      return;
    }
    RunGuarded(&root, [&] {
      // The key comes from the control that has it, even where wx has lost
      // track of the focus (a drop list's inner button).
      wxWindow* from = dynamic_cast<wxWindow*>(event.GetEventObject());
      if (from == nullptr || from == &root) from = wxWindow::FindFocus();
      if (wxWindow* to = Next(root, from, !event.ShiftDown())) Focus(*to);
    });
  });
}

}  // namespace KeyboardWalk

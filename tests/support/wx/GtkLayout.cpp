#include "tests/support/wx/WxTestSupport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <glib.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/window.h>

namespace {

// The first window under `window` (itself included) whose place wx and GTK
// do not agree on, or null: where they agree, GTK has laid it out since wx
// last moved or sized it. A window wx has not shown, or one GTK keeps out of
// sight on purpose (a notebook's page behind the current one), is not asked.
wxWindow* NotLaidOut(wxWindow& window) {
  if (!window.IsShown()) return nullptr;
  auto* widget = static_cast<GtkWidget*>(window.GetHandle());
  if (widget == nullptr) return nullptr;
  if (!window.IsTopLevel() && (!gtk_widget_get_visible(widget) || !gtk_widget_get_child_visible(widget)))
    return nullptr;
  if (!gtk_widget_get_mapped(widget)) return &window;
  // A top-level window's size in wx's eyes takes in the frame a window
  // manager adds round it, which GTK's allocation leaves out; its children
  // tell whether it is laid out.
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  const wxSize size = window.GetSize();
  if (!window.IsTopLevel() && (allocation.width != size.x || allocation.height != size.y)) return &window;
  // A move keeps the size: where GTK put it in its parent's client area too,
  // unless GTK places it itself: in a native parent (a notebook's page), or
  // beside a frame's client area (its toolbar).
  wxWindow* parent = window.GetParent();
  if (parent != nullptr && !window.IsTopLevel() && parent->m_wxwindow != nullptr &&
      gtk_widget_is_ancestor(widget, parent->m_wxwindow)) {
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(widget, parent->m_wxwindow, 0, 0, &x, &y)) return &window;
    if (wxPoint(x, y) != window.GetPosition()) return &window;
  }
  for (wxWindow* child : window.GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (wxWindow* late = NotLaidOut(*child)) return late;
  }
  return nullptr;
}

// Names the window for a failure: its class, label, and place in wx's eyes.
std::string Name(const wxWindow& window) {
  const wxRect rect = window.GetRect();
  return wxString(window.GetClassInfo()->GetClassName()).utf8_string() + " \"" + window.GetLabel().utf8_string() +
         "\" at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
         std::to_string(rect.height);
}

}  // namespace

namespace KvTest {

bool PumpUntilQuiet(int timeoutMs) {
  // Longer than a few frames of GTK's frame clock (16 ms at 60 Hz), which lays
  // windows out and paints them once a frame.
  constexpr auto kQuiet = std::chrono::milliseconds(50);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto quietSince = Clock::now();
  while (Clock::now() < deadline) {
    bool ran = false;
    if (wxTheApp->HasPendingEvents()) {
      wxTheApp->ProcessPendingEvents();
      ran = true;
    }
    while (g_main_context_iteration(nullptr, FALSE) && Clock::now() < deadline) ran = true;
    if (ran)
      quietSince = Clock::now();
    else if (Clock::now() - quietSince >= kQuiet)
      return true;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool PumpUntilLaidOut(wxWindow& window, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto left = [&] {
    const auto rest = deadline - std::chrono::steady_clock::now();
    return std::max(1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(rest).count()));
  };
  auto agreed = [&] { return NotLaidOut(window) == nullptr; };
  // What the layout queued (a call after it, a size it set) may move or size a
  // window again: a call queued behind it must find GTK agreeing still. Not a
  // quiet queue: a view's own timer may never let it be quiet.
  for (;;) {
    if (!PumpUntil(agreed, left())) {
      wxWindow* late = NotLaidOut(window);
      if (late != nullptr) ADD_FAILURE() << "GTK never lays out " << Name(*late);
      return false;
    }
    auto ran = std::make_shared<bool>(false);
    wxTheApp->CallAfter([ran] { *ran = true; });
    if (!PumpUntil([&] { return *ran; }, left())) return false;
    if (agreed()) return true;
  }
}

}  // namespace KvTest

#pragma once
// Real pointer taps on a grid of points over a window, blank places
// included, through GTK's own handling (focus-in, grabs, buttons): the
// program must live through each. A dialog a tap closes is opened again for
// the next point; a dialog a tap opens on top is closed at once, and a drop
// list a tap opens is closed with Escape.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "tests/support/Timeouts.h"
#include "tests/support/wx/PointerTap.h"
#include "tests/support/wx/PopupWindows.h"
#include "tests/support/wx/WxTestSupport.h"

namespace KvTest {

// The grid's step over a window: a small one, all of whose blank places lie
// close to its controls, is tapped closer.
inline int TapStep(const wxSize& window) { return window.x * window.y <= 200 * 200 ? 16 : 24; }

// The points `step` apart over the area, the first half a step in from its
// corner.
inline std::vector<wxPoint> TapPoints(const wxRect& area, int step) {
  std::vector<wxPoint> points;
  for (int y = area.y + step / 2; y < area.GetBottom(); y += step)
    for (int x = area.x + step / 2; x < area.GetRight(); x += step) points.emplace_back(x, y);
  return points;
}

// A window's client area on the screen.
inline wxRect ScreenClientRect(const wxWindow& window) {
  return wxRect(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize());
}

class CTapper : public wxModalDialogHook {
 public:
  CTapper() { Register(); }
  ~CTapper() override { Unregister(); }
  CTapper(const CTapper&) = delete;
  CTapper& operator=(const CTapper&) = delete;

  // A drop list a tap opened: where its control and its popup lay.
  struct DroppedList {
    wxRect control;
    std::vector<wxRect> popups;  // none: it never opened
  };

  // One left click at the screen point, and the events it brings handled.
  void Tap(const wxPoint& point) {
    const wxWindow* list = DropListAt(point);
    m_tapping = true;
    PointerTap(point);
    if (list != nullptr && list->IsEnabled()) {
      // The list is open once GTK shows its popup, under a grab of its own:
      // Escape takes it down.
      PumpUntil([] { return !ShownPopups().empty(); }, kMustHappenMs);
      m_dropped.push_back({list->GetScreenRect(), ShownPopups()});
      m_user.Char(WXK_ESCAPE);
      PumpUntil([] { return ShownPopups().empty(); }, kMustHappenMs);
    }
    m_tapping = false;
    ++m_taps;
  }

  // The drop list (a choice, a combo box) at the screen point, or null.
  static const wxWindow* DropListAt(const wxPoint& point) {
    wxWindow* at = wxFindWindowAtPoint(point);
    wxWindow* top = at != nullptr ? wxGetTopLevelParent(at) : nullptr;
    return top != nullptr ? DropListIn(*top, point) : nullptr;
  }
  // The drop lists the taps opened, in order.
  const std::vector<DroppedList>& Dropped() const { return m_dropped; }

  // Each list tapped open opened one popup, whole on the screen, and beside
  // its control, not laid over its text, wherever the screen has room above or
  // below. The count of them.
  int ExpectDroppedWholeAndBeside(const wxRect& screen, const std::string& where) const {
    for (const DroppedList& list : m_dropped) {
      const std::string what = where + "the list of the control at " + RectText(list.control);
      if (list.popups.size() != 1) {
        ADD_FAILURE() << what << " opened " << list.popups.size() << " popups";
        continue;
      }
      const wxRect popup = list.popups.front();
      const std::string at = " at " + RectText(popup);
      EXPECT_TRUE(!popup.IsEmpty() && screen.Contains(popup)) << what << " is not whole on the screen:" << at;
      const bool roomAbove = popup.height <= list.control.y - screen.y;
      const bool roomBelow = popup.height <= screen.GetBottom() - list.control.GetBottom();
      // GTK anchors the list at the edge of the control's content, inside
      // its frame's padding, so the list's edge covers that padding; laid
      // over the control, it would cover the chosen text in its middle.
      const wxRect text = wxRect(list.control).Deflate(0, list.control.height / 4);
      if (roomAbove || roomBelow) {
        EXPECT_FALSE(popup.Intersects(text)) << what << " lies over its control's text:" << at;
      }
    }
    return static_cast<int>(m_dropped.size());
  }

  // Taps every point of the grid over the client area of the dialog `open`
  // makes, run modally; a tap that closes it opens a new one for the next
  // point. `afterTap` may bring back the state a tap changed.
  void TapDialog(const std::function<wxDialog*()>& open, const std::string& where,
                 const std::function<void(wxDialog&)>& afterTap = {}) {
    std::vector<wxPoint> points;
    size_t next = 0;
    int opened = 0;
    do {
      wxDialog* dialog = open();
      ASSERT_NE(dialog, nullptr) << where;
      ++opened;
      m_dialog = dialog;
      RunModal(
          *dialog,
          [&] {
            if (points.empty()) {
              const wxRect area = ScreenClientRect(*dialog);
              points = TapPoints(area, TapStep(area.GetSize()));
            }
            while (next < points.size() && dialog->IsModal()) {
              Tap(points[next++]);
              if (afterTap && dialog->IsModal()) afterTap(*dialog);
            }
            if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
          },
          kTapRunMs);
      m_dialog = nullptr;
      EXPECT_TRUE(DestroyTopLevel(dialog));
      // Every reopening taps at least one point more.
      ASSERT_LE(opened, static_cast<int>(points.size()) + 1) << where;
    } while (next < points.size());
    EXPECT_FALSE(points.empty()) << where;
    m_reopened += opened - 1;
  }

  // Taps every point of the grid over the area, for a window that is not
  // modal; `reopen` runs before each tap, to open again what the one before
  // closed.
  void TapArea(const wxRect& area, const std::function<void()>& reopen) {
    const std::vector<wxPoint> points = TapPoints(area, TapStep(area.GetSize()));
    for (const wxPoint& point : points) {
      reopen();
      Tap(point);
    }
  }

  int Taps() const { return m_taps; }
  // What the taps did, for the test's output.
  std::string Summary() const {
    return std::to_string(m_taps) + " taps, " + std::to_string(m_reopened) + " reopenings, " +
           std::to_string(m_nestedClosed) + " dialogs on top closed";
  }
  // How often a tap closed the dialog and it was opened again.
  int Reopened() const { return m_reopened; }
  // How many dialogs opened on top by a tap were closed.
  int NestedClosed() const { return m_nestedClosed; }

  // wxModalDialogHook: a dialog a tap opened on top is closed once it is up,
  // as its Cancel would.
  int Enter(wxDialog* dialog) override {
    if (!m_tapping || dialog == m_dialog) return wxID_NONE;
    ++m_nestedClosed;
    dialog->CallAfter([dialog] {
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  // A tapped dialog taps far fewer points than this takes.
  static constexpr int kTapRunMs = 100000;

  static std::string RectText(const wxRect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
  }
  // wx finds a group's box at a point before the list that lies on it: the
  // search goes down every shown window there.
  static const wxWindow* DropListIn(const wxWindow& window, const wxPoint& point) {
    for (const wxWindow* child : window.GetChildren()) {
      if (child->IsTopLevel() || !child->IsShown() || !child->GetScreenRect().Contains(point)) continue;
      if (child->IsKindOf(wxCLASSINFO(wxChoice)) || child->IsKindOf(wxCLASSINFO(wxComboBox))) return child;
      if (const wxWindow* list = DropListIn(*child, point)) return list;
    }
    return nullptr;
  }

  wxUIActionSimulator m_user;
  wxDialog* m_dialog = nullptr;
  bool m_tapping = false;
  int m_taps = 0;
  int m_reopened = 0;
  int m_nestedClosed = 0;
  std::vector<DroppedList> m_dropped;
};

}  // namespace KvTest

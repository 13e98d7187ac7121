#pragma once
// A scrolling form's drop lists read whole, and the ways it scrolls walked by
// real input: a tap on the bar below its thumb, a tap on a control cut at the
// viewport's bottom edge, a drag of the thumb to the top, Tab and Shift+Tab
// round the window, and each drop list opened where the form brings it into
// view. The test's main fails the test on any line of the toolkit they cause.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "app/forms/KeyboardWalk.h"
#include "app/forms/ScrollingForm.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/TapGrid.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/PointerTap.h"
#include "tests/support/wx/WxTestSupport.h"

namespace KvTest {

// Standing and turned: the small handheld, a phone and the handheld.
inline const DisplayCase kSmallScreens[] = {
    {"240x320", wxRect(0, 0, 240, 320)}, {"320x240", wxRect(0, 0, 320, 240)}, {"360x640", wxRect(0, 0, 360, 640)},
    {"640x360", wxRect(0, 0, 640, 360)}, {"480x640", wxRect(0, 0, 480, 640)}};

inline std::string ScreenName(const testing::TestParamInfo<DisplayCase>& info) {
  return "Screen" + std::to_string(info.param.area.width) + "x" + std::to_string(info.param.area.height);
}

// A display of the area's size in the real screen's lower left corner: a
// window at its bottom edge is at the screen's, where a list dropped has no
// room below it.
inline wxRect AtScreensBottom(const wxRect& area) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  return wxRect(screen.x, screen.GetBottom() + 1 - area.height, area.width, area.height);
}

// The width a drop list needs to show its chosen text whole: its text and
// what GTK draws beside it (its frame and arrow), measured on a list of that
// one text.
inline int NeededWidth(wxChoice& choice) {
  const wxString chosen = choice.GetStringSelection();
  auto* probe = new wxChoice(choice.GetParent(), wxID_ANY);
  probe->Append(chosen.empty() ? wxString("M") : chosen);
  const int needed = probe->GetBestSize().x;
  probe->Destroy();
  return needed;
}

// Whether no other shown control of the form shares the control's line.
inline bool AloneOnItsLine(const CScrollingForm& form, const wxWindow& control) {
  const wxRect rect = control.GetRect();
  for (const wxWindow* other : form.GetControls())
    if (other != nullptr && other != &control && other->IsShown() && other->GetParent() == control.GetParent() &&
        other->GetRect().y <= rect.GetBottom() && other->GetRect().GetBottom() >= rect.y)
      return false;
  return true;
}

// Each shown drop list of the form shows its chosen text whole, or, with a
// text wider than the screen, has a line of its own and most of its width,
// where GTK shows the text's start and an ellipsis. The count of them.
inline int ExpectDropListsWhole(const CScrollingForm& form, const std::string& where) {
  int lists = 0;
  for (wxWindow* control : form.GetControls()) {
    auto* choice = dynamic_cast<wxChoice*>(control);
    if (choice == nullptr || !choice->IsShown()) continue;
    ++lists;
    const int needed = NeededWidth(*choice);
    if (choice->GetSize().x >= needed) continue;
    const std::string what = Describe(*choice) + " \"" + choice->GetStringSelection().utf8_string() + "\" needs " +
                             std::to_string(needed) + " px";
    EXPECT_TRUE(AloneOnItsLine(form, *choice)) << where << what;
    EXPECT_GE(choice->GetSize().x * 4, form.GetViewport()->GetClientSize().x * 3) << where << what;
  }
  return lists;
}

class CScrollPaths {
 public:
  // `root` is the window Tab walks round: the form itself, or its dialog.
  // The window takes the keys first: a window manager busy elsewhere may
  // not have given them to it yet, and the taps and keys would go astray.
  CScrollPaths(CScrollingForm& form, wxWindow& root, std::string where)
      : m_form(form), m_root(root), m_where(std::move(where)) {
    wxGetTopLevelParent(&m_root)->Raise();
    EXPECT_TRUE(FocusTheFirstStop()) << m_where << "the window never took the keys";
  }

  void WalkAll() {
    TapBelowTheThumb();
    TapACutControl();
    DragTheThumbToTheTop();
    TabRound();
    OpenEachDropList();
  }

  void TapBelowTheThumb() {
    const wxRect bar = BarScrolledTo(SB_TOP);
    if (bar.IsEmpty()) return;
    m_tapper.Tap(wxPoint(bar.x + bar.width / 2, bar.GetBottom() - 4));
    EXPECT_TRUE(PumpUntil([&] { return m_form.GetScroll().GetPosition() > 0; }))
        << m_where << "a tap below the thumb did not page down";
  }

  void TapACutControl() {
    wxWindow* cut = CutAtTheBottom();
    if (cut == nullptr) return;
    const wxRect rect = cut->GetScreenRect();
    const int bottom = m_form.GetViewport()->GetScreenRect().GetBottom();
    m_tapper.Tap(wxPoint(rect.x + std::min(rect.width / 2, 30), std::min(rect.y + 4, bottom - 1)));
    EXPECT_TRUE(PumpUntil([&] { return WhollyInView(*cut); })) << m_where << Describe(*cut) << " not brought into view";
  }

  // From the bar's bottom, where the thumb lies once scrolled to the end.
  void DragTheThumbToTheTop() {
    const wxRect bar = BarScrolledTo(SB_BOTTOM);
    if (bar.IsEmpty()) return;
    PointerDrag(wxPoint(bar.x + bar.width / 2, bar.GetBottom() - 6), wxPoint(bar.x + bar.width / 2, bar.y - 20));
    EXPECT_TRUE(PumpUntil([&] { return m_form.GetScroll().GetPosition() == 0; }))
        << m_where << "the thumb dragged to the top left the form at " << m_form.GetScroll().GetPosition();
  }

  // Each Tab and Shift+Tab lands on a control, one on the form wholly in view.
  void TabRound() {
    const std::vector<wxWindow*> stops = KeyboardWalk::Order(m_root);
    ASSERT_TRUE(FocusTheFirstStop()) << m_where << "the first Tab stop took no focus";
    for (int modifiers : {wxMOD_NONE, wxMOD_SHIFT})
      for (size_t i = 0; i < stops.size(); ++i) {
        wxWindow* from = wxWindow::FindFocus();
        m_keys.Char(WXK_TAB, modifiers);
        EXPECT_TRUE(PumpUntil([&] {
          wxWindow* focus = wxWindow::FindFocus();
          return focus != nullptr && focus != from && (!IsOnForm(*focus) || WhollyInView(*focus));
        })) << m_where << "Tab from " << (from != nullptr ? Describe(*from) : std::string("nothing"));
      }
  }

  // From the form's top, each list below is brought into view at the
  // viewport's bottom edge (the screen's, where the window ends there), and
  // tapped open; the tapper closes it with Escape.
  void OpenEachDropList() {
    for (wxWindow* control : m_form.GetControls()) {
      auto* choice = dynamic_cast<wxChoice*>(control);
      if (choice == nullptr || !choice->IsShown() || !choice->IsEnabled()) continue;
      m_form.OnVScroll(SB_TOP, 0);
      KeyboardWalk::Focus(*choice);
      ASSERT_TRUE(PumpUntil([&] { return WhollyInView(*choice); })) << m_where << Describe(*choice);
      const wxRect rect = choice->GetScreenRect();
      m_tapper.Tap(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    m_tapper.ExpectDroppedWholeAndBeside(wxDisplay(&m_root).GetGeometry(), m_where);
  }

  const CTapper& Tapper() const { return m_tapper; }

 private:
  bool FocusTheFirstStop() {
    const std::vector<wxWindow*> stops = KeyboardWalk::Order(m_root);
    if (stops.empty()) return false;
    KeyboardWalk::Focus(*stops.front());
    return PumpUntil([&] { return wxWindow::FindFocus() == stops.front(); }, kHungMs);
  }
  // The scroll bar's place on the screen once the form is scrolled to an
  // end; empty when the form shows no bar.
  wxRect BarScrolledTo(int end) {
    wxScrollBar* bar = m_form.GetScrollBar();
    if (!bar->IsShown()) return wxRect();
    m_form.OnVScroll(end, 0);
    return bar->GetScreenRect();
  }
  wxRect InViewport(const wxWindow& control) const {
    const wxWindow* viewport = m_form.GetViewport();
    return wxRect(viewport->ScreenToClient(control.GetScreenPosition()), control.GetSize());
  }
  bool WhollyInView(const wxWindow& control) const {
    return wxRect(m_form.GetViewport()->GetClientSize()).Contains(InViewport(control));
  }
  bool IsOnForm(const wxWindow& window) const {
    for (const wxWindow* w = &window; w != nullptr; w = w->GetParent())
      if (w == m_form.GetForm()) return true;
    return false;
  }
  // A control showing only its top at the viewport's bottom edge, or null.
  wxWindow* CutAtTheBottom() const {
    const int bottom = m_form.GetViewport()->GetClientSize().y;
    for (wxWindow* control : m_form.GetControls()) {
      if (control == nullptr || !control->IsShown() || !control->IsEnabled()) continue;
      const wxRect rect = InViewport(*control);
      if (rect.y < bottom - 4 && rect.GetBottom() >= bottom) return control;
    }
    return nullptr;
  }

  CScrollingForm& m_form;
  wxWindow& m_root;
  std::string m_where;
  CTapper m_tapper;
  wxUIActionSimulator m_keys;
};

}  // namespace KvTest

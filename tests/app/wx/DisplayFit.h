#pragma once
// The displays the windows must fit, a phone's, a handheld's, a desktop's and
// the small handheld's standing and turned; a stand-in that makes every window
// open on one of them while it lives; and the check that every control of a
// window can be reached on it and shows its text.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "app/forms/ScrollingForm.h"
#include "platform/wx/DisplayArea.h"

namespace KvTest {

struct DisplayCase {
  const char* name;
  wxRect area;
};
inline const DisplayCase kDisplays[] = {{"360x640", wxRect(0, 0, 360, 640)},
                                        {"480x640", wxRect(0, 0, 480, 640)},
                                        {"1280x800", wxRect(0, 0, 1280, 800)},
                                        {"240x320", wxRect(0, 0, 240, 320)},
                                        {"320x240", wxRect(0, 0, 320, 240)}};

// The name of a parameterised test's display case.
inline std::string DisplayName(const testing::TestParamInfo<DisplayCase>& info) {
  const wxRect& area = info.param.area;
  if (area.width <= 320) return area.width > area.height ? "SmallHandheldTurned" : "SmallHandheld";
  if (area.width < 480) return "Phone";
  return area.width < 800 ? "Handheld" : "Desktop";
}

class CStandInDisplay {
 public:
  explicit CStandInDisplay(const wxRect& area) { Platform::SetDisplayArea(area); }
  ~CStandInDisplay() { Platform::SetDisplayArea(wxRect()); }
  CStandInDisplay(const CStandInDisplay&) = delete;
  CStandInDisplay& operator=(const CStandInDisplay&) = delete;
};

// A window as a failure names it: its class, label, place and size.
inline std::string Describe(const wxWindow& window) {
  std::string text = wxString(window.GetClassInfo()->GetClassName()).utf8_string();
  const wxString label = window.GetLabel();
  if (!label.empty()) text += " \"" + label.utf8_string() + "\"";
  const wxRect rect = window.GetRect();
  return text + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) +
         "x" + std::to_string(rect.height);
}

// A control whose text does not shrink (a button, a check, a radio button, a
// label) is as wide as its text needs, or shows a start of it ended with an
// ellipsis: cut otherwise, it would be misread.
inline void ExpectTextWhole(const wxWindow& control, const std::string& where) {
  if (dynamic_cast<const wxAnyButton*>(&control) == nullptr && dynamic_cast<const wxCheckBox*>(&control) == nullptr &&
      dynamic_cast<const wxRadioButton*>(&control) == nullptr && dynamic_cast<const wxStaticText*>(&control) == nullptr)
    return;
  if (control.GetLabel().EndsWith("...")) {
    EXPECT_GE(control.GetSize().x, control.GetTextExtent(control.GetLabel()).x) << where << "cut: " << Describe(control);
    return;
  }
  EXPECT_GE(control.GetSize().x, control.GetBestSize().x) << where << "cut: " << Describe(control);
}

// A form's control: inside the form, which is no wider than its viewport and
// either fits it or scrolls through it to the form's bottom.
inline void ExpectOnForm(const CScrollingForm& body, const wxWindow& control, const std::string& where) {
  const wxWindow& form = *body.GetForm();
  const wxSize viewport = body.GetViewport()->GetClientSize();
  const wxRect rect(form.ScreenToClient(control.GetScreenPosition()), control.GetSize());
  EXPECT_GE(rect.x, 0) << where << Describe(control);
  EXPECT_LE(rect.GetRight(), std::min(form.GetSize().x, viewport.x) - 1) << where << Describe(control);
  EXPECT_GE(rect.y, 0) << where << Describe(control);
  EXPECT_LE(rect.GetBottom(), form.GetSize().y - 1) << where << Describe(control);
  ExpectTextWhole(control, where);
  if (form.GetSize().y > viewport.y) {
    EXPECT_TRUE(body.GetScrollBar()->IsShown()) << where << Describe(control);
  }
}

// No two shown controls of a form cover each other (a group's frame holds
// its controls and is not one of them).
inline void ExpectApart(const wxWindow& form, const std::string& where) {
  std::vector<const wxWindow*> controls;
  for (const wxWindow* control : form.GetChildren())
    if (control->IsShown() && !control->IsKindOf(wxCLASSINFO(wxStaticBox))) controls.push_back(control);
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->GetRect().Intersects(controls[j]->GetRect()))
          << where << Describe(*controls[i]) << " over " << Describe(*controls[j]);
}

// Every shown control under `parent` lies inside its parent's client area,
// or on a form that reaches it, apart from the others.
inline void ExpectReachable(const wxWindow& parent, const std::string& where) {
  const auto* body = dynamic_cast<const CScrollingForm*>(&parent);
  for (const wxWindow* child : parent.GetChildren()) {
    if (!child->IsShown() || child->IsTopLevel()) continue;
    if (body != nullptr && child == body->GetViewport()) {
      ExpectReachable(*child, where);
      continue;
    }
    if (body == nullptr && parent.GetParent() != nullptr) {
      if (const auto* owner = dynamic_cast<const CScrollingForm*>(parent.GetParent());
          owner != nullptr && child == owner->GetForm()) {
        std::function<void(const wxWindow&)> walk = [&](const wxWindow& window) {
          for (const wxWindow* control : window.GetChildren()) {
            if (!control->IsShown()) continue;
            ExpectOnForm(*owner, *control, where);
            walk(*control);
          }
        };
        walk(*child);
        ExpectApart(*child, where);
        continue;
      }
    }
    const wxRect inside(wxPoint(0, 0), parent.GetClientSize());
    const wxRect rect(parent.ScreenToClient(child->GetScreenPosition()), child->GetSize());
    EXPECT_TRUE(inside.Contains(rect)) << where << Describe(*child) << " outside " << Describe(parent);
    ExpectTextWhole(*child, where);
    ExpectReachable(*child, where);
  }
}

}  // namespace KvTest

#include "platform/wx/ShrinkingText.h"

#include <gtk/gtk.h>

#include <functional>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

const wchar_t kWholeText[] = L"Использовать аутентификацию";
// The start of the text and an ellipsis, as a narrow form shows it.
const wchar_t kCutText[] = L"Использовать ау…";
const wchar_t kOtherText[] = L"Сохранять пароль на этом устройстве";

struct CControlCase {
  const char* name;
  std::function<wxWindow*(wxWindow* parent, const wxString& text)> make;
};
const CControlCase kControls[] = {
    {"check", [](wxWindow* parent, const wxString& text) { return new wxCheckBox(parent, wxID_ANY, text); }},
    {"radio", [](wxWindow* parent, const wxString& text) { return new wxRadioButton(parent, wxID_ANY, text); }},
};

// What GTK makes of the control's text: whether it may end in an ellipsis,
// and the least and the whole width GTK asks for the text.
struct CTextRoom {
  bool ellipsized = false;
  int least = 0;
  int whole = 0;
};

CTextRoom RoomOf(wxWindow& control) {
  CTextRoom room;
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(control.GetHandle()));
  if (!GTK_IS_LABEL(label)) return room;
  room.ellipsized = gtk_label_get_ellipsize(GTK_LABEL(label)) == PANGO_ELLIPSIZE_END;
  gtk_widget_get_preferred_width(label, &room.least, &room.whole);
  return room;
}

// Lays the control out at half the width its whole text needs and waits
// until GTK has given it that width: a control that cannot shrink makes GTK
// warn then, which fails the test.
void LayOutAtHalfWidth(wxWindow& control, const char* name) {
  const int half = control.GetBestSize().x / 2;
  control.SetSize(half, control.GetBestSize().y);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return gtk_widget_get_allocated_width(control.GetHandle()) == half; },
                                KvTest::kHungMs))
      << name << ": GTK gave " << gtk_widget_get_allocated_width(control.GetHandle()) << " px, not " << half;
}

void ExpectMayShrink(wxWindow& control, const char* name, const char* when) {
  const CTextRoom room = RoomOf(control);
  EXPECT_TRUE(room.ellipsized) << name << " " << when << ": GTK does not end the text in an ellipsis";
  EXPECT_LT(room.least, room.whole / 2) << name << " " << when << ": GTK takes the whole text (" << room.whole
                                        << " px) as the least width (" << room.least << " px)";
}

}  // namespace

// A check or radio button whose text the form cuts tells GTK the text may
// shrink: GTK then asks no more than an ellipsis' room for it and lays it
// out narrower than its whole text without a warning, through each new text
// the form gives it (the text cut, then whole again, or another).
TEST(ShrinkingText, ACheckOrRadioWhoseTextIsCutMayBeLaidOutNarrowerThanItsWholeText) {
  for (const CControlCase& c : kControls) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "text");
    wxWindow* control = c.make(frame, wxString(kWholeText));
    control->SetPosition(wxPoint(0, 0));
    // A second control, so that the frame does not stretch the first to its width.
    new wxCheckBox(frame, wxID_ANY, "", wxPoint(0, 60));
    Platform::LetTextShrink(*control);
    frame->SetClientSize(400, 100);
    frame->Show();
    ExpectMayShrink(*control, c.name, "at first");
    LayOutAtHalfWidth(*control, c.name);
    for (const wchar_t* text : {kCutText, kWholeText, kOtherText}) {
      control->SetLabel(wxString(text));
      ExpectMayShrink(*control, c.name, "after a new text");
      LayOutAtHalfWidth(*control, c.name);
    }
    KvTest::SaveScreenshot(frame, std::string("shrinking_text_") + c.name);
    KvTest::DestroyAllTopLevels();
  }
}

#include "platform/wx/ShrinkingText.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include "tests/support/wx/WxTestSupport.h"

namespace {

const wchar_t kLongText[] = L"Использовать аутентификацию";

// A check laid out at half its text's width, as a narrow form does for a
// moment before it cuts the text.
template <class Control>
void ShowAtHalfWidth(bool shrinks) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "text");
  auto* control = new Control(frame, wxID_ANY, wxString(kLongText), wxPoint(0, 0));
  new wxCheckBox(frame, wxID_ANY, "", wxPoint(0, 40));  // so the frame does not stretch the control
  if (shrinks) Platform::LetTextShrink(*control);
  control->SetSize(control->GetBestSize().x / 2, control->GetBestSize().y);
  frame->SetClientSize(300, 100);
  frame->Show();
  KvTest::PumpFor(200);
  EXPECT_EQ(control->GetLabel(), wxString(kLongText));
  KvTest::DestroyAllTopLevels();
}

}  // namespace

// GTK takes a check's whole text as its least width and warns when it is laid
// out narrower; the window tests fail on that warning.
TEST(ShrinkingText, ACheckNarrowerThanItsWholeTextFailsTheTestUnlessItsTextShrinks) {
  EXPECT_NONFATAL_FAILURE(ShowAtHalfWidth<wxCheckBox>(false), "GtkCheckButton");
  ShowAtHalfWidth<wxCheckBox>(true);
  ShowAtHalfWidth<wxRadioButton>(true);
}

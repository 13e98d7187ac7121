/*
 * Checks the caption bar of a view: each button reaches its ICaptionBarCommands method, the
 * buttons stay at the bar's right edge as the window resizes, and a held button shows its pressed
 * bitmap. The fixture builds a frame, its client window and the bar, which sends commands to a
 * recorder; TearDown destroys every top-level window. The last test drives
 * CFillBitmapButton::ChooseBitmap directly with a table of states.
 */
#include "app/frame/ViewCaptionBar.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "app/res/Resource.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// Appends one character per command, so a single string shows both which commands ran and in what
// order.
class CRecordingCommands : public ICaptionBarCommands {
 public:
  void ChooseInstrument() override { m_log += "v"; }
  void Previous() override { m_log += "<"; }
  void Next() override { m_log += ">"; }
  void CloseWindow() override { m_log += "x"; }
  std::string m_log;
};

class ViewCaptionBarTest : public testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "caption");
    m_frame->SetClientSize(240, 200);
    // The bar's parent is the frame's client window, as in the program.
    m_client = new wxWindow(m_frame, wxID_ANY);
    m_bar = new CViewCaptionBar(m_client, &m_commands);
    m_frame->Show();
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
  }
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  // Sends the button event to the button itself, with it as event object, so the bar's handlers
  // run as for a click without real input on the display.
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(m_bar->GetButton(id));
    m_bar->GetButton(id)->ProcessWindowEvent(click);
  }

  CRecordingCommands m_commands;
  wxFrame* m_frame = nullptr;
  wxWindow* m_client = nullptr;
  CViewCaptionBar* m_bar = nullptr;
};

TEST_F(ViewCaptionBarTest, ButtonsSendTheirCommands) {
  Click(IDC_CAPTION_CHOOSE);
  Click(IDC_CAPTION_PREVIOUS);
  Click(IDC_CAPTION_NEXT);
  Click(IDC_CAPTION_CLOSE);
  EXPECT_EQ(m_commands.m_log, "v<>x");
}

TEST_F(ViewCaptionBarTest, ButtonsStayAtTheRightEdgeWhenTheWindowWidens) {
  m_bar->SetTitle(L"Котировки");
  m_bar->ShowChooseButton(true);
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the bar is never laid out with its choose button";
  EXPECT_EQ(m_bar->GetTitle(), wxString(L"Котировки"));
  EXPECT_EQ(m_bar->GetHeight(), 20);
  auto rightOfClose = [&] {
    wxWindow* close = m_bar->GetButton(IDC_CAPTION_CLOSE);
    return close->GetPosition().x + close->GetSize().x;
  };
  EXPECT_EQ(m_bar->GetSize(), wxSize(240, 20));
  // At a client width of 240 the close button's right edge equals the bar's width, so it sits
  // flush at the right.
  EXPECT_EQ(rightOfClose(), 240);
  KvTest::SaveScreenshot(m_frame, "caption_bar");
  m_frame->SetClientSize(320, 200);
  // The result is not checked here; if the resize never reaches the bar, the next expectation
  // fails instead.
  KvTest::PumpUntil([&] { return m_bar->GetSize().x == 320; });
  EXPECT_EQ(rightOfClose(), 320);
  m_bar->ShowChooseButton(false);
  EXPECT_FALSE(m_bar->GetButton(IDC_CAPTION_CHOOSE)->IsShown());
}

TEST_F(ViewCaptionBarTest, HeldButtonShowsItsPressedBitmap) {
  CFillBitmapButton* next = m_bar->GetButton(IDC_CAPTION_NEXT);
  EXPECT_EQ(next->GetShownBitmap(), CFillBitmapButton::kNormal);
  // Mouse events go straight to the button: the display is shared with the
  // other test programs, so real input could land in their windows.
  auto send = [&](wxEventType type, wxPoint at) {
    wxMouseEvent mouse(type);
    mouse.SetPosition(at);
    mouse.SetEventObject(next);
    next->ProcessWindowEvent(mouse);
  };
  send(wxEVT_LEFT_DOWN, wxPoint(5, 5));
  EXPECT_TRUE(next->IsPressed());
  EXPECT_EQ(next->GetShownBitmap(), CFillBitmapButton::kSelected);
  EXPECT_EQ(m_commands.m_log, "");
  send(wxEVT_LEFT_UP, wxPoint(5, 5));
  EXPECT_EQ(m_commands.m_log, ">");
  EXPECT_EQ(next->GetShownBitmap(), CFillBitmapButton::kNormal);
  send(wxEVT_LEFT_DOWN, wxPoint(5, 5));
  send(wxEVT_LEFT_UP, wxPoint(50, 5));  // released outside: no command
  EXPECT_EQ(m_commands.m_log, ">");
}

TEST(FillBitmapButton, ChoosesSelectedThenFocusedThenDisabledThenNormal) {
  // Each case says which of the four bitmaps are loaded. A wanted state whose bitmap is missing
  // yields a later one: the second case is selected with one bitmap loaded and shows kNormal, and
  // the fourth, focused and disabled with one missing, shows kDisabled.
  struct Case { bool selected, focused, disabled; bool loaded[4]; CFillBitmapButton::EBitmap shown; };
  const Case kCases[] = {
      {true, true, true, {true, true, true, true}, CFillBitmapButton::kSelected},
      {true, false, false, {true, false, false, false}, CFillBitmapButton::kNormal},
      {false, true, true, {true, true, true, true}, CFillBitmapButton::kFocused},
      {false, true, true, {true, true, false, true}, CFillBitmapButton::kDisabled},
      {false, false, true, {true, true, false, false}, CFillBitmapButton::kNormal},
      {false, false, false, {true, true, true, true}, CFillBitmapButton::kNormal},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(CFillBitmapButton::ChooseBitmap(c.selected, c.focused, c.disabled, c.loaded), c.shown);
}

}  // namespace

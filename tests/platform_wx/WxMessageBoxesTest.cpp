#include "platform/wx/WxMessageBoxes.h"

#include <gtk/gtk.h>

#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "platform/wx/DisplayArea.h"
#include "platform/wx/ModalDialogStack.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

struct StyleCase { UINT style; long wxStyle; };
const StyleCase kStyles[] = {
    {MB_OK | MB_ICONERROR, wxOK | wxICON_ERROR},
    {MB_YESNO | MB_ICONQUESTION, wxYES_NO | wxICON_QUESTION},
    {MB_YESNO | MB_DEFBUTTON2, wxYES_NO | wxNO_DEFAULT},
    {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING, wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING},
    {MB_YESNOCANCEL | MB_ICONINFORMATION, wxYES_NO | wxCANCEL | wxICON_INFORMATION},
};

TEST(WxMessageBoxes, StyleGivesButtonsIconAndDefault) {
  for (const auto& c : kStyles) EXPECT_EQ(Platform::WxMessageStyle(c.style), c.wxStyle) << c.style;
}

TEST(WxMessageBoxes, ShowsAModalMessageDialogAndReturnsItsAnswer) {
  Platform::CWxMessageBoxes boxes;
  Platform::IMessageBoxes* previous = Platform::SetMessageBoxes(&boxes);
  int answer = 0;
  wxTEST_DIALOG(answer = MessageBoxW(nullptr, L"Вы уверены, что хотите закрыть терминал?", L"Внимание!",
                                     MB_YESNO | MB_ICONQUESTION),
                wxExpectModal<wxMessageDialog>(wxID_NO));
  Platform::SetMessageBoxes(previous);
  EXPECT_EQ(answer, IDNO);
}

// The labels a box was shown with, read off the dialog wx was asked to run.
class CExpectLabels : public wxExpectModal<wxMessageDialog> {
 public:
  CExpectLabels(int answer, std::vector<wxString>& labels) : wxExpectModal<wxMessageDialog>(answer), m_labels(labels) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    m_labels = {box->GetYesLabel(), box->GetNoLabel(), box->GetOKLabel(), box->GetCancelLabel()};
    return wxExpectModal<wxMessageDialog>::OnInvoked(box);
  }

 private:
  std::vector<wxString>& m_labels;
};

struct LabelCase { UINT style; int wxAnswer; int answer; };
const LabelCase kLabelCases[] = {
    {MB_YESNO | MB_ICONQUESTION, wxID_YES, IDYES},
    {MB_OKCANCEL, wxID_CANCEL, IDCANCEL},
    {MB_YESNOCANCEL, wxID_NO, IDNO},
    {MB_OK | MB_ICONERROR, wxID_OK, IDOK},
};

// The close question and every other box: Да, Нет, OK and Отмена, not the
// toolkit's English, whatever the process locale.
TEST(WxMessageBoxes, ItsButtonsReadInTheInterfacesLanguage) {
  Platform::CWxMessageBoxes boxes;
  Platform::IMessageBoxes* previous = Platform::SetMessageBoxes(&boxes);
  for (const auto& c : kLabelCases) {
    std::vector<wxString> labels;
    int answer = 0;
    wxTEST_DIALOG(answer = MessageBoxW(nullptr, L"Вы уверены, что хотите закрыть терминал?", L"Внимание!", c.style),
                  CExpectLabels(c.wxAnswer, labels));
    EXPECT_EQ(answer, c.answer) << c.style;
    EXPECT_EQ(labels, (std::vector<wxString>{L"Да", L"Нет", L"OK", L"Отмена"})) << c.style;
  }
  Platform::SetMessageBoxes(previous);
}

// Where the toolkit's own window of a box stands on the screen; wx does not
// know it.
wxRect ToolkitRect(GtkWidget* widget) {
  wxRect rect(0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
  if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_get_origin(window, &rect.x, &rect.y);
  return rect;
}

// The close question as the toolkit shows it, photographed from the screen,
// then answered No through the toolkit (its box is not one of wx's windows).
TEST(WxMessageBoxes, TheCloseQuestionOnTheScreen) {
  Platform::CWxMessageBoxes boxes;
  Platform::IMessageBoxes* previous = Platform::SetMessageBoxes(&boxes);
  wxTimer photograph;
  bool answered = false;
  photograph.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const auto& dialogs = Platform::CModalDialogStack::Get()->Dialogs();
    if (dialogs.empty() || dialogs.back()->GetHandle() == nullptr) return;
    KvTest::PumpFor(300);
    const wxRect rect = ToolkitRect(dialogs.back()->GetHandle());
    wxScreenDC screen;
    wxBitmap bitmap(rect.GetSize());
    {
      wxMemoryDC memory(bitmap);
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    KvTest::SaveBitmapScreenshot(bitmap, "close_question");
    photograph.Stop();
    answered = true;
    gtk_dialog_response(GTK_DIALOG(dialogs.back()->GetHandle()), GTK_RESPONSE_NO);
  });
  photograph.Start(100);
  const int answer =
      MessageBoxW(nullptr, L"Вы уверены, что хотите закрыть терминал?", L"Внимание!", MB_YESNO | MB_ICONQUESTION);
  Platform::SetMessageBoxes(previous);
  EXPECT_TRUE(answered);
  EXPECT_EQ(answer, IDNO);
}

// GTK sizes a box for its text up to the whole monitor: on a small screen the
// box is cut to the display's usable area and placed inside it, wherever the
// area lies on the screen.
TEST(WxMessageBoxes, ABoxLiesWithinTheDisplaysArea) {
  const wxRect kAreas[] = {wxRect(0, 0, 240, 320), wxRect(300, 200, 240, 320), wxRect(0, 0, 360, 640)};
  Platform::CWxMessageBoxes boxes;
  Platform::IMessageBoxes* previous = Platform::SetMessageBoxes(&boxes);
  for (const wxRect& area : kAreas) {
    Platform::SetDisplayArea(area);
    wxRect shown;
    wxTimer look;
    wxStopWatch since;
    // The box as it settles on the screen: answered once inside, or when it stays out.
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      const auto& dialogs = Platform::CModalDialogStack::Get()->Dialogs();
      if (dialogs.empty() || dialogs.back()->GetHandle() == nullptr) return;
      GtkWidget* box = dialogs.back()->GetHandle();
      if (!gtk_widget_get_mapped(box)) return;
      shown = ToolkitRect(box);
      if (!area.Contains(shown) && since.Time() < KvTest::kMustHappenMs) return;
      look.Stop();
      gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
    });
    look.Start(50);
    since.Start();
    MessageBoxW(nullptr, L"Вы уверены, что хотите закрыть терминал?", L"Внимание!", MB_YESNO | MB_ICONQUESTION);
    look.Stop();
    const std::string where = "area " + std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                              std::to_string(area.width) + "x" + std::to_string(area.height) + ": box at " +
                              std::to_string(shown.x) + "," + std::to_string(shown.y) + " " +
                              std::to_string(shown.width) + "x" + std::to_string(shown.height);
    EXPECT_FALSE(shown.IsEmpty()) << where;
    EXPECT_TRUE(area.Contains(shown)) << where;
  }
  Platform::SetDisplayArea(wxRect());
  Platform::SetMessageBoxes(previous);
}

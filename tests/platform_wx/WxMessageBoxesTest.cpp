#include "platform/wx/WxMessageBoxes.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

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

/*
 * Shows the platform's message boxes through wx's modal message dialog. The box style becomes wx
 * buttons, an icon and a default button; the dialog runs modal over the owner window, and the id
 * wx returns becomes the box's answer. When no dialog can be shown, the answer is the box's
 * default answer.
 */
#include "platform/wx/WxMessageBoxes.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "platform/wx/BoxOnDisplay.h"
#include "platform/wx/StockLabels.h"
#include "platform/wx/WxWindows.h"

namespace Platform {

long WxMessageStyle(UINT style) {
  long wxStyle = 0;
  const UINT type = style & MB_TYPEMASK;
  // Only MB_DEFBUTTON2 moves the default. For OK/Cancel the second button is Cancel, and for
  // Yes/No and Yes/No/Cancel it is No; any other default button leaves wx with its own default.
  const bool second = (style & MB_DEFMASK) == MB_DEFBUTTON2;
  switch (type) {
    case MB_OKCANCEL:
      wxStyle = wxOK | wxCANCEL | (second ? wxCANCEL_DEFAULT : 0);
      break;
    case MB_YESNO:
      wxStyle = wxYES_NO | (second ? wxNO_DEFAULT : 0);
      break;
    case MB_YESNOCANCEL:
      wxStyle = wxYES_NO | wxCANCEL | (second ? wxNO_DEFAULT : 0);
      break;
    // Any other button set, MB_OK included, shows a single OK button.
    default:
      wxStyle = wxOK;
      break;
  }
  // Icon styles other than these four add no icon flag to the dialog.
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: wxStyle |= wxICON_ERROR; break;
    case MB_ICONQUESTION: wxStyle |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: wxStyle |= wxICON_WARNING; break;
    case MB_ICONASTERISK: wxStyle |= wxICON_INFORMATION; break;
    default: break;
  }
  return wxStyle;
}

int MessageAnswerFromWx(int wxId) {
  switch (wxId) {
    case wxID_OK: return IDOK;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    // wxID_CANCEL, and any id not listed above, reads as IDCANCEL.
    default: return IDCANCEL;
  }
}

int CWxMessageBoxes::Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                          UINT style) {
  // Without a wx application no dialog can be made, so the box answers as if its default button
  // had been pressed.
  if (wxTheApp == nullptr) return DefaultAnswer(style);
  try {
    wxMessageDialog dialog(FromHwnd(owner), wxString(text), wxString(caption), WxMessageStyle(style));
    LabelStockButtons(dialog);
    // The guard is constructed before ShowModal and lives until the return, so it spans the whole
    // modal run.
    const CBoxOnDisplay onDisplay(FromHwnd(owner));
    return MessageAnswerFromWx(dialog.ShowModal());
  } catch (...) {
    // A box is often shown from an error path: it must not throw in its turn.
    return DefaultAnswer(style);
  }
}

}  // namespace Platform

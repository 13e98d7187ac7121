/*
 * Puts the platform's own texts on OK and Cancel in a standard button sizer, and on a message box
 * through its setters for both the yes/no/cancel and the OK/cancel sets.
 */
#include "platform/wx/StockLabels.h"

#include <wx/button.h>

namespace Platform {

namespace {

// A sizer without that button returns null, which is skipped.
void Label(wxButton* button, const wchar_t* text) {
  if (button != nullptr) button->SetLabel(wxString(text));
}

}  // namespace

void LabelStockButtons(wxStdDialogButtonSizer& buttons) {
  Label(buttons.GetAffirmativeButton(), kOkLabel);
  Label(buttons.GetCancelButton(), kCancelLabel);
}

void LabelStockButtons(wxMessageDialog& box) {
  box.SetYesNoCancelLabels(wxString(kYesLabel), wxString(kNoLabel), wxString(kCancelLabel));
  box.SetOKCancelLabels(wxString(kOkLabel), wxString(kCancelLabel));
}

}  // namespace Platform

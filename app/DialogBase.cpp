/*
 * Builds dialogs from form templates: a scrolling form body, then the template's standard buttons.
 * The dialog sizes itself to the whole form and is placed on the display. IDOK and IDCANCEL are
 * mapped to and from wx identifiers.
 */
#include "app/DialogBase.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "app/DisplayPlacement.h"
#include "platform/wx/ModalDialogStack.h"

namespace {

// Any result but IDOK ends the dialog as cancelled.
int WxResult(int result) { return result == IDOK ? wxID_OK : wxID_CANCEL; }

}  // namespace

CDialogBase::CDialogBase(int templateId, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(CScrollingForm::TemplateOf(templateId).caption), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_body(new CScrollingForm(this, templateId)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_body, 1, wxEXPAND);
  const CDialogTemplate& form = CScrollingForm::TemplateOf(templateId);
  if (form.buttons != EDialogButtons::None) {
    wxStdDialogButtonSizer* buttons =
        CreateStdDialogButtonSizer(form.buttons == EDialogButtons::Ok ? wxOK : wxOK | wxCANCEL);
    // The Cancel button is renamed only when the template gives text and the sizer made a Cancel
    // button; an OK-only set has none.
    if (!form.cancelText.empty() && buttons->GetCancelButton() != nullptr)
      buttons->GetCancelButton()->SetLabel(wxString(form.cancelText));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 4);
  }
  SetSizer(sizer);
  FitToForm();
}

void CDialogBase::FitToForm() {
  // The dialog opens at the size of its whole form, as far as the display
  // allows, and may shrink from there.
  const wxSize relaxed = m_body->GetMinSize();
  // Pinning the body at its natural size makes Fit give the client size of the whole form. Both
  // minimums are relaxed afterwards so the user can shrink the dialog.
  m_body->SetMinSize(m_body->GetNaturalSize());
  Fit();
  const wxSize best = GetClientSize();
  m_body->SetMinSize(relaxed);
  SetMinSize(wxDefaultSize);
  FitToClientSize(best);
}

void CDialogBase::FitToClientSize(const wxSize& best) {
  // A form taller than the display scrolls whichever way the screen stands.
  if (PlaceDialogOnDisplay(*this, best)) m_body->SetScrollInPortrait(true);
}

int CDialogBase::DoModal() { return ShowModal() == wxID_OK ? IDOK : IDCANCEL; }

void CDialogBase::EndDialog(int result) { EndModal(WxResult(result)); }

void CDialogBase::EndDialogWhenUncovered(int result) {
  Platform::EndModalWhenUncovered(this, WxResult(result));
}

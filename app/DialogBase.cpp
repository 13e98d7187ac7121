#include "app/DialogBase.h"

#include <wx/sizer.h>

#include "platform/wx/ModalDialogStack.h"

namespace {

int WxResult(int result) { return result == IDOK ? wxID_OK : wxID_CANCEL; }

}  // namespace

CDialogBase::CDialogBase(int templateId, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(CScrollingForm::TemplateOf(templateId).caption), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_body(new CScrollingForm(this, templateId)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_body, 1, wxEXPAND);
  const EDialogButtons buttons = CScrollingForm::TemplateOf(templateId).buttons;
  if (buttons != EDialogButtons::None)
    sizer->Add(CreateStdDialogButtonSizer(buttons == EDialogButtons::Ok ? wxOK : wxOK | wxCANCEL), 0,
               wxEXPAND | wxALL, 4);
  SetSizer(sizer);
  FitToForm();
}

void CDialogBase::FitToForm() {
  // The dialog opens at the size of its whole form and may shrink from there.
  const wxSize relaxed = m_body->GetMinSize();
  m_body->SetMinSize(m_body->GetNaturalSize());
  Fit();
  m_body->SetMinSize(relaxed);
  SetMinSize(wxDefaultSize);
}

int CDialogBase::DoModal() { return ShowModal() == wxID_OK ? IDOK : IDCANCEL; }

void CDialogBase::EndDialog(int result) { EndModal(WxResult(result)); }

void CDialogBase::EndDialogWhenUncovered(int result) {
  Platform::EndModalWhenUncovered(this, WxResult(result));
}

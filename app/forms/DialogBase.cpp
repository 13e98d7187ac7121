#include "app/forms/DialogBase.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "app/forms/DisplayPlacement.h"
#include "app/forms/KeyboardWalk.h"
#include "platform/wx/ModalDialogStack.h"
#include "platform/wx/StockLabels.h"

namespace {

int WxResult(int result) { return result == IDOK ? wxID_OK : wxID_CANCEL; }

}  // namespace

void CancelOnEscape(wxDialog& dialog) {
  dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers() || !dialog.IsModal()) {
      event.Skip();
      return;
    }
    // wx turns Escape into Cancel only when the dialog has a Cancel button and
    // into OK when it has just OK; here it is the user's cancel in every dialog.
    // The dialog's own Cancel handler runs, and wx's ends it when none does.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    wxWindow* button = dialog.FindWindow(wxID_CANCEL);
    cancel.SetEventObject(button != nullptr ? button : &dialog);
    if (button == nullptr || button->IsEnabled()) dialog.ProcessWindowEvent(cancel);
  });
}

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
    Platform::LabelStockButtons(*buttons);
    if (!form.cancelText.empty() && buttons->GetCancelButton() != nullptr)
      buttons->GetCancelButton()->SetLabel(wxString(form.cancelText));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 4);
  }
  SetSizer(sizer);
  FitToForm();
  CancelOnEscape(*this);
  KeyboardWalk::WalkWithTab(*this);
}

void CDialogBase::FitToForm() {
  // The dialog opens at the size of its whole form, as far as the display
  // allows, and may shrink from there.
  const wxSize relaxed = m_body->GetMinSize();
  m_body->SetMinSize(m_body->GetNaturalSize());
  Fit();
  const wxSize best = GetClientSize();
  m_body->SetMinSize(relaxed);
  // The form may shrink as far as it follows: it scrolls what is taller.
  KeepDialogAboveLeast(*this, *m_body, m_body->GetLeastSize());
  FitToClientSize(best);
  // Cut narrower than its form, it stands in one column and breaks its rows,
  // which needs more height.
  m_body->FollowWidth(GetClientSize().x);
  if (!m_body->IsNarrowed()) return;
  const int height = SizerLeastWith(*this, *m_body, m_body->GetLaidOutSize()).y;
  FitToClientSize(wxSize(best.x, height));
  Layout();
}

void CDialogBase::FitToClientSize(const wxSize& best) {
  // A form taller than the display scrolls whichever way the screen stands.
  if (PlaceDialogOnDisplay(*this, best)) m_body->SetScrollInPortrait(true);
}

int CDialogBase::DoModal() { return ShowModal() == wxID_OK ? IDOK : IDCANCEL; }

void CDialogBase::EndDialog(int result) {
  // A double tap on OK clicks it twice before the dialog has gone: the second
  // click ends nothing more.
  if (IsModal()) EndModal(WxResult(result));
}

void CDialogBase::EndDialogWhenUncovered(int result) {
  Platform::EndModalWhenUncovered(this, WxResult(result));
}

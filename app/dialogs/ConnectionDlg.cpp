#include "app/dialogs/ConnectionDlg.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/forms/GuardedHandler.h"
#include "app/res/Resource.h"

CConnectionDlg::CConnectionDlg(wxWindow* parent, ILoginStore* store)
    : CDialogBase(IDD_CONNECTION, parent), m_store(store), m_fields(store->GetLogin()) {
  static_cast<wxTextCtrl*>(GetItem(IDC_USER))->ChangeValue(wxString(m_fields.user));
  static_cast<wxTextCtrl*>(GetItem(IDC_PASSWORD))->ChangeValue(wxString(m_fields.password));
  static_cast<wxCheckBox*>(GetItem(IDC_SAVE_PASSWORD))->SetValue(m_fields.savePassword);
  Bind(wxEVT_BUTTON, &CConnectionDlg::OnOK, this, wxID_OK);
}

void CConnectionDlg::OnOK(wxCommandEvent&) {
  // The typed password serves the connection that follows even when saving
  // the file fails, so the dialog ends with OK either way.
  RunGuarded(this, [&] {
    m_fields.user = static_cast<wxTextCtrl*>(GetItem(IDC_USER))->GetValue().ToStdWstring();
    m_fields.password = static_cast<wxTextCtrl*>(GetItem(IDC_PASSWORD))->GetValue().ToStdWstring();
    m_fields.savePassword = static_cast<wxCheckBox*>(GetItem(IDC_SAVE_PASSWORD))->GetValue();
    m_store->StoreLogin(m_fields);
  });
  EndDialog(IDOK);
}

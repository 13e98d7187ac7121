#pragma once
// The login dialog: user, password and whether to remember the password. OK
// stores them in the configuration (and saves it); Cancel changes nothing.

#include "app/dialogs/ConnectionState.h"
#include "app/forms/DialogBase.h"

class CConnectionDlg : public CDialogBase {
 public:
  // Shows the configuration's user, password and remember flag.
  CConnectionDlg(wxWindow* parent, ILoginStore* store);

 private:
  void OnOK(wxCommandEvent& event);

  ILoginStore* m_store;
  CLoginFields m_fields;
};

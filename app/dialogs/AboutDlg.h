#pragma once
// The About box: the program's icon and version. Laid out from the portrait
// template while taller than wide, from the landscape one otherwise.

#include <string>

#include "app/forms/DialogBase.h"

class CAboutDlg : public CDialogBase {
 public:
  explicit CAboutDlg(wxWindow* parent);

  wxString GetVersionText() const;
  // The template the controls are placed by now.
  int GetLayoutTemplate() const { return m_layout; }

 private:
  void OnSize(wxSizeEvent& event);
  void FollowOrientation();
  void ShowVersion();

  std::wstring m_version;
  int m_layout;
  bool m_relayoutPending = false;
};

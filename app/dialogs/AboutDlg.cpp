#include "app/dialogs/AboutDlg.h"

#include <wx/stattext.h>

#include "app/forms/GuardedHandler.h"
#include "app/res/Resource.h"
#include "foundation/Module.h"

CAboutDlg::CAboutDlg(wxWindow* parent)
    : CDialogBase(IDD_ABOUTBOX, parent), m_version(Win32::GetModuleVersionString()), m_layout(IDD_ABOUTBOX) {
  ShowVersion();
  Bind(wxEVT_SIZE, &CAboutDlg::OnSize, this);
}

wxString CAboutDlg::GetVersionText() const {
  return static_cast<wxStaticText*>(GetItem(IDC_ABOUT_VERSION))->GetLabel();
}

void CAboutDlg::ShowVersion() {
  static_cast<wxStaticText*>(GetItem(IDC_ABOUT_VERSION))->SetLabel(wxString(m_version));
}

void CAboutDlg::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Re-laying out inside the size event would nest one layout in another.
  if (m_relayoutPending) return;
  m_relayoutPending = true;
  CallAfter([this] {
    m_relayoutPending = false;
    RunGuarded(this, [this] { FollowOrientation(); });
  });
}

void CAboutDlg::FollowOrientation() {
  const int wanted = IsLandscape() ? IDD_ABOUTBOX_WIDE : IDD_ABOUTBOX;
  if (wanted == m_layout) return;
  m_layout = wanted;
  RelayoutFromTemplate(wanted);
  // The template's texts replace the controls' own; the version is ours.
  ShowVersion();
}

#pragma once
// Stays up while the connection is made and the initial data load, showing
// the kilobytes received; ends with OK once loaded, with Cancel when the
// connection is gone or the user cancels. It never ends from under another
// dialog or box: then it ends right after that one closes.

#include <wx/timer.h>

#include "app/dialogs/ConnectionState.h"
#include "app/forms/DialogBase.h"

class CProgressDlg : public CDialogBase {
 public:
  static constexpr int kPeriodMs = 1000;

  CProgressDlg(wxWindow* parent, IConnectionState* state, int periodMs = kPeriodMs);

  wxString GetReceivedText() const;
  // The connection is watched only while the dialog runs.
  int ShowModal() override;

 private:
  void OnTimer(wxTimerEvent& event);

  IConnectionState* m_state;
  wxTimer m_timer;
  int m_period;
};

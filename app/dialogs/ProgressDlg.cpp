/*
 * Polls the connection state on a timer while the modal dialog runs. Each tick classifies the
 * state: loaded ends the dialog with OK, gone ends it with Cancel, and waiting rewrites the
 * received-kilobytes label. Ending goes through EndDialogWhenUncovered, so a tick never closes the
 * dialog under another window.
 */
#include "app/dialogs/ProgressDlg.h"

#include <wx/stattext.h>

#include "app/dialogs/ConnectionProgress.h"
#include "app/forms/GuardedHandler.h"
#include "app/res/Resource.h"

namespace {

constexpr int kTimerId = 2;

}  // namespace

CProgressDlg::CProgressDlg(wxWindow* parent, IConnectionState* state, int periodMs)
    : CDialogBase(IDD_PROGRESS, parent), m_state(state), m_timer(this, kTimerId) {
  // The timer is bound here but only started by ShowModal.
  Bind(wxEVT_TIMER, &CProgressDlg::OnTimer, this, kTimerId);
  m_period = periodMs;
}

int CProgressDlg::ShowModal() {
  // Started just before the modal loop and stopped right after it, so no tick reaches a dialog
  // that has returned.
  m_timer.Start(m_period);
  const int result = CDialogBase::ShowModal();
  m_timer.Stop();
  return result;
}

wxString CProgressDlg::GetReceivedText() const {
  return static_cast<wxStaticText*>(GetItem(IDC_PROGRESS_AMOUNT))->GetLabel();
}

void CProgressDlg::OnTimer(wxTimerEvent&) {
  RunGuarded(this, [&] {
    switch (CheckConnectionProgress(*m_state)) {
      case EConnectionProgress::Loaded:
        EndDialogWhenUncovered(IDOK);
        break;
      case EConnectionProgress::Gone:
        EndDialogWhenUncovered(IDCANCEL);
        break;
      case EConnectionProgress::Waiting: {
        auto* amount = static_cast<wxStaticText*>(GetItem(IDC_PROGRESS_AMOUNT));
        amount->SetLabel(wxString(FormatReceivedKilobytes(m_state->GetBytesReceived())));
        // The label's length changes as the amount grows, so the form is laid out again.
        GetForm()->Layout();
        break;
      }
    }
  });
}

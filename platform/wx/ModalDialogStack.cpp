/*
 * Keeps, as wx's modal dialog hook, the running modal dialogs in the order they entered, and the
 * ends deferred for dialogs that a later one covers. Enter pushes a dialog. Exit removes the
 * closing dialog, then carries out any deferred end of the dialog now innermost. The free function
 * goes through the one registered stack, or ends the dialog directly when none is registered.
 */
#include "platform/wx/ModalDialogStack.h"

#include <algorithm>

namespace Platform {
namespace {

CModalDialogStack* g_registered = nullptr;

}  // namespace

CModalDialogStack::CModalDialogStack() {
  Register();
  g_registered = this;
}

CModalDialogStack::~CModalDialogStack() {
  if (g_registered == this) g_registered = nullptr;
}

CModalDialogStack* CModalDialogStack::Get() { return g_registered; }

bool CModalDialogStack::IsCovered(const wxDialog* dialog) const {
  auto found = std::find(m_dialogs.begin(), m_dialogs.end(), dialog);
  // Covered means found and not last; a dialog not in the list is not covered.
  return found != m_dialogs.end() && found + 1 != m_dialogs.end();
}

void CModalDialogStack::EndModalWhenUncovered(wxDialog* dialog, int code) {
  if (dialog == nullptr || !dialog->IsModal()) return;
  if (!IsCovered(dialog)) {
    dialog->EndModal(code);
    return;
  }
  // A second request for the same covered dialog replaces its code rather than queueing another
  // end.
  for (auto& pending : m_pendingEnds) {
    if (pending.first == dialog) {
      pending.second = code;
      return;
    }
  }
  m_pendingEnds.emplace_back(dialog, code);
}

int CModalDialogStack::Enter(wxDialog* dialog) {
  m_dialogs.push_back(dialog);
  // wxID_NONE lets the dialog run as usual.
  return wxID_NONE;
}

void CModalDialogStack::Exit(wxDialog* dialog) {
  m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
  // A dialog that ended by itself no longer waits for anything.
  std::erase_if(m_pendingEnds, [dialog](const auto& pending) { return pending.first == dialog; });
  if (m_dialogs.empty()) return;
  wxDialog* uncovered = m_dialogs.back();
  auto pending = std::find_if(m_pendingEnds.begin(), m_pendingEnds.end(),
                              [uncovered](const auto& p) { return p.first == uncovered; });
  if (pending == m_pendingEnds.end()) return;
  const int code = pending->second;
  m_pendingEnds.erase(pending);
  // The deferred end is dropped even when the uncovered dialog is no longer modal by then.
  if (uncovered->IsModal()) uncovered->EndModal(code);
}

void EndModalWhenUncovered(wxDialog* dialog, int code) {
  if (CModalDialogStack* stack = CModalDialogStack::Get()) {
    stack->EndModalWhenUncovered(dialog, code);
  } else if (dialog != nullptr && dialog->IsModal()) {
    dialog->EndModal(code);
  }
}

}  // namespace Platform

#pragma once
// The stack of open modal dialogs, innermost last. Ending a dialog while
// another modal dialog runs above it hangs (its loop is not the innermost),
// so a covered dialog is ended only once the last dialog above it has closed.

#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>

namespace Platform {

class CModalDialogStack : public wxModalDialogHook {
 public:
  // Registers itself as wx's hook for its lifetime; the application keeps
  // one for the whole run.
  CModalDialogStack();
  ~CModalDialogStack() override;

  // The registered stack, or null.
  static CModalDialogStack* Get();

  // Ends the modal dialog with the code at once when nothing covers it, else
  // right after the dialog above it closes. A dialog that is not modal is
  // left alone.
  void EndModalWhenUncovered(wxDialog* dialog, int code);

  bool IsCovered(const wxDialog* dialog) const;
  const std::vector<wxDialog*>& Dialogs() const { return m_dialogs; }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  std::vector<wxDialog*> m_dialogs;
  std::vector<std::pair<wxDialog*, int>> m_pendingEnds;
};

// Ends the dialog through the registered stack, or directly when there is none.
void EndModalWhenUncovered(wxDialog* dialog, int code);

}  // namespace Platform

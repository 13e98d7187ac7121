#pragma once
// The base of the program's dialogs: the template's form (scrolling in
// landscape), with OK, or OK and Cancel, below it when the template has them.

#include <wx/dialog.h>

#include "app/forms/ScrollingForm.h"
#include "platform/MessageBox.h"

class CDialogBase : public wxDialog {
 public:
  CDialogBase(int templateId, wxWindow* parent);

  // Runs the dialog modally: IDOK or IDCANCEL.
  int DoModal();

  // The form's orientation rule, scrolling, moving and relayout.
  void OnDisplayChange() { m_body->OnDisplayChange(); }
  void OnVScroll(int code, int thumbPosition) { m_body->OnVScroll(code, thumbPosition); }
  void ScrollChildren(int dx, int dy) { m_body->ScrollChildren(dx, dy); }
  bool RelayoutFromTemplate(int templateId) { return m_body->RelayoutFromTemplate(templateId); }

  wxWindow* GetItem(int id) const { return m_body->GetItem(id); }
  CScrollingForm* GetBody() const { return m_body; }
  wxWindow* GetForm() const { return m_body->GetForm(); }
  wxWindow* GetViewport() const { return m_body->GetViewport(); }
  wxScrollBar* GetScrollBar() const { return m_body->GetScrollBar(); }
  const CLandscapeScroll& GetScroll() const { return m_body->GetScroll(); }
  bool IsLandscape() const { return m_body->IsLandscape(); }

 protected:
  // Ends with IDOK or IDCANCEL (wx's OK and Cancel for ShowModal).
  void EndDialog(int result);
  // Ends with the result now, or right after a dialog above this one closes.
  void EndDialogWhenUncovered(int result);
  // Sizes the dialog to show its whole form, as far as the display allows.
  void FitToForm();
  // The same for a dialog whose best client size is its own.
  void FitToClientSize(const wxSize& best);

 private:
  CScrollingForm* m_body;
};

// Escape ends the modal dialog as its Cancel would, with IDCANCEL, whether or
// not it shows a Cancel button.
void CancelOnEscape(wxDialog& dialog);

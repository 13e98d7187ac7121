#pragma once
// A date field the program writes itself: the text day.month.year, typed into
// or stepped a part at a time with the arrow keys or the arrows beside it.
// The platform's date picker writes the process locale's order and names.

#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "app/DateField.h"

class CDateEdit : public wxPanel {
 public:
  CDateEdit(wxWindow* parent, wxWindowID id);

  // The date the field reads, or the last whole one while it reads none (the
  // keypad types into the field without telling it).
  CFormDate GetDate() const;
  void SetDate(const CFormDate& date);

  wxTextCtrl* GetText() const { return m_text; }
  wxSpinButton* GetArrows() const { return m_arrows; }

  // Moves the part of the date the caret stands in, and selects that part.
  void StepPart(int delta);

 private:
  void OnKey(wxKeyEvent& event);
  void OnLeave(wxFocusEvent& event);

  CFormDate m_date;  // the last whole date
  wxTextCtrl* m_text;
  wxSpinButton* m_arrows;
};

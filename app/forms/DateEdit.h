#pragma once
// A date field the program writes itself: the text day.month.year, typed into
// (the keypad too) or stepped a part at a time with the Up and Down keys. The
// platform's date picker writes the process locale's order and month names.

#include <wx/textctrl.h>

#include "app/forms/DateField.h"

class CDateEdit : public wxTextCtrl {
 public:
  CDateEdit(wxWindow* parent, wxWindowID id);

  // The date the field reads, or the last whole one while it reads none (the
  // keypad types into the field without telling it).
  CFormDate GetDate() const;
  void SetDate(const CFormDate& date);

  // Moves the part of the date the caret stands in, and selects that part.
  void StepPart(int delta);

 private:
  void OnKey(wxKeyEvent& event);
  void OnLeave(wxFocusEvent& event);

  CFormDate m_date;  // the last whole date
};

/*
 * A text control holding a dd.MM.yyyy date, which remembers the last whole date in m_date. Text
 * that DateField::Parse accepts is the date. Otherwise GetDate falls back to m_date, and leaving
 * the field writes that date back over the partial text. Up and Down without modifiers step the
 * part under the caret; other keys go to the control as usual.
 */
#include "app/forms/DateEdit.h"

#include "app/forms/GuardedHandler.h"

namespace {

// Where each part stands in "dd.MM.yyyy".
struct PartRange { long from; long to; };
// Half-open character ranges for SetSelection; Month {3, 5} selects the two month digits.
PartRange RangeOf(DateField::EPart part) {
  switch (part) {
    case DateField::EPart::Day: return {0, 2};
    case DateField::EPart::Month: return {3, 5};
    case DateField::EPart::Year: return {6, 10};
  }
  return {0, 0};
}

}  // namespace

CDateEdit::CDateEdit(wxWindow* parent, wxWindowID id) : wxTextCtrl(parent, id) {
  // Shows the default date held in m_date from the start.
  ChangeValue(wxString(DateField::Text(m_date)));
  Bind(wxEVT_KEY_DOWN, &CDateEdit::OnKey, this);
  Bind(wxEVT_KILL_FOCUS, &CDateEdit::OnLeave, this);
}

void CDateEdit::SetDate(const CFormDate& date) {
  const std::wstring text = DateField::Text(date);
  // A date off the calendar has empty text and is ignored, leaving the text and m_date as they
  // were.
  if (text.empty()) return;
  m_date = date;
  // Text that already reads the date is left untouched.
  if (GetValue() != text) ChangeValue(wxString(text));
}

void CDateEdit::StepPart(int delta) {
  // The part is read from the caret before the text changes; a caret at position 4 steps the
  // month.
  const DateField::EPart part = DateField::PartAt(GetInsertionPoint());
  SetDate(DateField::Step(GetDate(), part, delta));
  const PartRange range = RangeOf(part);
  SetSelection(range.from, range.to);
}

CFormDate CDateEdit::GetDate() const {
  const auto typed = DateField::Parse(GetValue().ToStdWstring());
  return typed ? *typed : m_date;
}

void CDateEdit::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Any other key, or an arrow with a modifier, is skipped so the text control handles it.
  if (event.HasAnyModifiers() || (key != WXK_UP && key != WXK_DOWN)) {
    event.Skip();
    return;
  }
  RunGuarded(this, [&] { StepPart(key == WXK_UP ? 1 : -1); });
}

void CDateEdit::OnLeave(wxFocusEvent& event) {
  // Skipped so the default focus handling still runs.
  event.Skip();
  // A date typed only in part gives way to the last whole one.
  SetDate(GetDate());
}

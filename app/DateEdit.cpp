/*
 * Builds the date field from a text box and spin arrows. The arrow keys and the arrows both call
 * StepPart, which steps the part under the caret through DateField and selects that part again.
 * m_date keeps the last whole date for text that does not parse.
 */
#include "app/DateEdit.h"

#include <wx/sizer.h>

#include "app/GuardedHandler.h"

namespace {

// Where each part stands in "dd.MM.yyyy".
struct PartRange { long from; long to; };
PartRange RangeOf(DateField::EPart part) {
  switch (part) {
    case DateField::EPart::Day: return {0, 2};
    case DateField::EPart::Month: return {3, 5};
    case DateField::EPart::Year: return {6, 10};
  }
  return {0, 0};
}

}  // namespace

CDateEdit::CDateEdit(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
  m_text = new wxTextCtrl(this, wxID_ANY, wxString(DateField::Text(m_date)));
  m_arrows = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // The arrows only step the date; their own value stays put.
  m_arrows->SetRange(-1, 1);
  m_arrows->SetValue(0);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_text, 1, wxALIGN_CENTER_VERTICAL);
  sizer->Add(m_arrows, 0, wxEXPAND | wxLEFT, 2);
  SetSizer(sizer);

  m_text->Bind(wxEVT_KEY_DOWN, &CDateEdit::OnKey, this);
  m_text->Bind(wxEVT_KILL_FOCUS, &CDateEdit::OnLeave, this);
  m_arrows->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
    // Vetoing keeps the spin value at 0, so every click is a fresh single step.
    event.Veto();
    RunGuarded(this, [&] { StepPart(1); });
  });
  m_arrows->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
    event.Veto();
    RunGuarded(this, [&] { StepPart(-1); });
  });
}

void CDateEdit::SetDate(const CFormDate& date) {
  const std::wstring text = DateField::Text(date);
  // A date DateField cannot write is refused, leaving m_date and the text as they were.
  if (text.empty()) return;
  m_date = date;
  // ChangeValue sets the text without sending a text-changed event, and identical text is left
  // alone.
  if (m_text->GetValue() != text) m_text->ChangeValue(wxString(text));
}

void CDateEdit::StepPart(int delta) {
  const DateField::EPart part = DateField::PartAt(m_text->GetInsertionPoint());
  // Stepping starts from the text's date, so digits typed since the last step are stepped too.
  SetDate(DateField::Step(GetDate(), part, delta));
  const PartRange range = RangeOf(part);
  m_text->SetSelection(range.from, range.to);
}

CFormDate CDateEdit::GetDate() const {
  const auto typed = DateField::Parse(m_text->GetValue().ToStdWstring());
  return typed ? *typed : m_date;
}

void CDateEdit::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Only bare Up and Down are taken. Any other key, or an arrow with a modifier, goes on to the
  // text box.
  if (event.HasAnyModifiers() || (key != WXK_UP && key != WXK_DOWN)) {
    event.Skip();
    return;
  }
  RunGuarded(this, [&] { StepPart(key == WXK_UP ? 1 : -1); });
}

void CDateEdit::OnLeave(wxFocusEvent& event) {
  event.Skip();
  // A date typed only in part gives way to the last whole one.
  SetDate(GetDate());
}

/*
 * Binds the column dialog to CColumnsModel, which alone holds the order, ticks, selection and
 * button states. Each move or selection copies the check boxes into the model, changes the model,
 * then rebuilds the whole list with Fill. OK copies the checks and asks the model to accept them.
 */
#include "app/ColumnsDlg.h"

#include <wx/button.h>

#include "app/GuardedHandler.h"
#include "app/res/Resource.h"
#include "platform/CodePage1251.h"

CColumnsDlg::CColumnsDlg(wxWindow* parent, CColumnsModel& model)
    : CDialogBase(IDD_COLUMNS, parent), m_model(model) {
  Fill();
  Bind(wxEVT_LISTBOX, &CColumnsDlg::OnSelect, this, IDC_COLUMN_LIST);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveUp(); }); }, IDC_COLUMN_UP);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveDown(); }); }, IDC_COLUMN_DOWN);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveTop(); }); }, IDC_COLUMN_TOP);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move([this] { m_model.MoveBottom(); }); }, IDC_COLUMN_BOTTOM);
  Bind(wxEVT_BUTTON, &CColumnsDlg::OnOK, this, wxID_OK);
  FitToForm();
}

wxCheckListBox* CColumnsDlg::GetList() const { return static_cast<wxCheckListBox*>(GetItem(IDC_COLUMN_LIST)); }

void CColumnsDlg::TakeChecks() {
  wxCheckListBox* list = GetList();
  // List index i is taken as model entry i; this holds because Fill appends the entries in model
  // order.
  for (unsigned i = 0; i < list->GetCount(); ++i) m_model.SetTicked(static_cast<int>(i), list->IsChecked(i));
}

void CColumnsDlg::Fill() {
  wxCheckListBox* list = GetList();
  // Freeze holds back repainting while the list is cleared and refilled.
  list->Freeze();
  list->Clear();
  for (const CColumnsEntry& entry : m_model.GetEntries()) {
    const int index = list->Append(wxString(Platform::Cp1251ToWide(entry.caption)));
    list->Check(static_cast<unsigned>(index), entry.ticked);
  }
  list->Thaw();
  const int selected = m_model.GetSelected();
  // A negative selection leaves the list with nothing selected.
  if (selected >= 0) {
    list->SetSelection(selected);
    list->EnsureVisible(selected);
  }
  const bool up = m_model.CanMoveUp();
  const bool down = m_model.CanMoveDown();
  GetItem(IDC_COLUMN_UP)->Enable(up);
  GetItem(IDC_COLUMN_TOP)->Enable(up);
  GetItem(IDC_COLUMN_DOWN)->Enable(down);
  GetItem(IDC_COLUMN_BOTTOM)->Enable(down);
}

void CColumnsDlg::Move(const std::function<void()>& move) {
  // Checks are taken before the move, so ticks made since the last Fill travel with their entries.
  // The refill then shows the new order and button states.
  RunGuarded(this, [&] {
    TakeChecks();
    move();
    Fill();
  });
}

void CColumnsDlg::OnSelect(wxCommandEvent&) {
  RunGuarded(this, [&] {
    TakeChecks();
    m_model.Select(GetList()->GetSelection());
    Fill();
  });
}

void CColumnsDlg::OnOK(wxCommandEvent&) {
  bool accepted = false;
  RunGuarded(this, [&] {
    TakeChecks();
    accepted = m_model.Accept();
  });
  // With no column ticked the dialog stays open.
  if (accepted) EndDialog(IDOK);
}

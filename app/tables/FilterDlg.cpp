/*
 * Binds the filter dialog's list box and count label to a CFilterModel. The list box gets the
 * choices' texts in the model's order, so a list index is a model index throughout. Each selection
 * change copies every row's state into the model and relabels the count. Reset clears the model
 * and redraws the list from it, and OK copies once more before closing with IDOK.
 */
#include "app/tables/FilterDlg.h"

#include <wx/stattext.h>

#include "app/forms/GuardedHandler.h"
#include "app/res/Resource.h"

CFilterDlg::CFilterDlg(wxWindow* parent, CFilterModel& model) : CDialogBase(IDD_FILTER, parent), m_model(model) {
  wxListBox* list = GetList();
  for (const CFilterChoice& choice : m_model.GetChoices()) list->Append(wxString(choice.text));
  ShowSelection();
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { RunGuarded(this, [&] { TakeSelection(); }); }, IDC_FILTER_LIST);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    RunGuarded(this, [&] {
      m_model.Reset();
      ShowSelection();
    });
  }, IDC_FILTER_RESET);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    RunGuarded(this, [&] { TakeSelection(); });
    EndDialog(IDOK);
  }, wxID_OK);
  FitToForm();
}

wxListBox* CFilterDlg::GetList() const { return static_cast<wxListBox*>(GetItem(IDC_FILTER_LIST)); }

wxString CFilterDlg::GetCountText() const { return static_cast<wxStaticText*>(GetItem(IDC_FILTER_COUNT))->GetLabel(); }

void CFilterDlg::TakeSelection() {
  wxListBox* list = GetList();
  for (unsigned i = 0; i < list->GetCount(); ++i) m_model.SetSelected(i, list->IsSelected(static_cast<int>(i)));
  static_cast<wxStaticText*>(GetItem(IDC_FILTER_COUNT))->SetLabel(wxString(m_model.GetCountText()));
}

void CFilterDlg::ShowSelection() {
  wxListBox* list = GetList();
  // Every row is set or cleared, so rows that were chosen before a Reset lose their selection.
  for (unsigned i = 0; i < list->GetCount(); ++i) {
    if (m_model.IsSelected(i))
      list->SetSelection(static_cast<int>(i));
    else
      list->Deselect(static_cast<int>(i));
  }
  static_cast<wxStaticText*>(GetItem(IDC_FILTER_COUNT))->SetLabel(wxString(m_model.GetCountText()));
}

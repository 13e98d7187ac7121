#pragma once
// "Столбцы": which columns a table view shows, and in which order. A thin
// binding over CColumnsModel: a one-column report list whose rows carry check
// boxes.

#include <functional>

#include <wx/listctrl.h>

#include "app/tables/ColumnsModel.h"
#include "app/forms/DialogBase.h"

class CColumnsDlg : public CDialogBase {
 public:
  CColumnsDlg(wxWindow* parent, CColumnsModel& model);

  wxListView* GetList() const;
  // Copies the check boxes into the model.
  void TakeChecks();
  // Refills the list from the model and enables the buttons.
  void Fill();

 private:
  void EnableButtons();
  // The list's one column spans its client area, short of the vertical scroll bar.
  void FitColumn();
  // The list's height that shows all its rows.
  int HeightForEveryRow() const;
  // Copies the check boxes, moves the selected entry, refills.
  void Move(const std::function<void()>& move);
  void OnSelect(wxListEvent& event);
  void OnOK(wxCommandEvent& event);

  CColumnsModel& m_model;
  // Set while Fill selects the entry: that selection is the model's already.
  bool m_filling = false;
};

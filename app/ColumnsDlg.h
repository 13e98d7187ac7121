#pragma once
// "Столбцы": which columns a table view shows, and in which order. A thin
// binding over CColumnsModel.

#include <functional>

#include <wx/checklst.h>

#include "app/ColumnsModel.h"
#include "app/DialogBase.h"

class CColumnsDlg : public CDialogBase {
 public:
  CColumnsDlg(wxWindow* parent, CColumnsModel& model);

  wxCheckListBox* GetList() const;
  // Copies the check boxes into the model.
  void TakeChecks();
  // Refills the list from the model and enables the buttons.
  void Fill();

 private:
  // Copies the check boxes, moves the selected entry, refills.
  void Move(const std::function<void()>& move);
  void OnSelect(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  CColumnsModel& m_model;
};

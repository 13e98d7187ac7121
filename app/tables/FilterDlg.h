#pragma once
// "Фильтр": which values of one column a table view shows. A thin binding
// over CFilterModel.

#include <wx/listbox.h>

#include "app/forms/DialogBase.h"
#include "app/tables/FilterModel.h"

class CFilterDlg : public CDialogBase {
 public:
  CFilterDlg(wxWindow* parent, CFilterModel& model);

  wxListBox* GetList() const;
  wxString GetCountText() const;

 private:
  void TakeSelection();
  void ShowSelection();

  CFilterModel& m_model;
};

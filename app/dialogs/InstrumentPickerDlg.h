#pragma once
// "Инструменты": instruments of one market, one or several at a time. A thin
// binding over CInstrumentPickerModel.

#include <memory>

#include <wx/choice.h>
#include <wx/listbox.h>

#include "app/forms/DialogBase.h"
#include "app/dialogs/InstrumentPickerModel.h"

class CAppController;

class CInstrumentPickerDlg : public CDialogBase {
 public:
  CInstrumentPickerDlg(wxWindow* parent, CInstrumentPickerModel& model);

  wxChoice* GetMarketCombo() const;
  wxListBox* GetList() const;
  // Loads the combo's market into the list.
  void OnMarketChange();
  void OnSelectionChange();

 private:
  void ShowSelection();
  // OK needs an instrument: with none chosen, Return takes the highlighted one.
  void ChooseHighlightedIfNone();

  CInstrumentPickerModel& m_model;
};

// The markets and instruments the controller lists.
std::unique_ptr<IInstrumentSource> MakeInstrumentSource(CAppController& controller);

#pragma once
// "Все инструменты": the instruments whose quotes the terminal subscribes,
// kept in the program configuration. A thin binding over CInstrumentsModel.

#include <memory>

#include <wx/listbox.h>

#include "app/forms/DialogBase.h"
#include "app/dialogs/InstrumentPickerModel.h"
#include "app/dialogs/InstrumentsModel.h"

class CProgramConfig;

class CInstrumentsDlg : public CDialogBase {
 public:
  CInstrumentsDlg(wxWindow* parent, IInstrumentSource& source, CProgramConfig& config);

  wxListBox* GetList() const;
  CInstrumentsModel& GetModel() { return *m_model; }
  // "Добавить...": the picker in multi-select mode; replaceable for tests.
  void SetPicker(std::function<bool(CInstrumentPickerModel&)> picker) { m_picker = std::move(picker); }
  void Add();
  void Remove();

 private:
  void Fill();
  void OnOK();

  IInstrumentSource& m_source;
  CProgramConfig& m_config;
  std::unique_ptr<CInstrumentsModel> m_model;
  std::function<bool(CInstrumentPickerModel&)> m_picker;
};

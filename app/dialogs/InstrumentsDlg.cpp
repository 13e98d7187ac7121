/*
 * Binds the instruments dialog's list box to a CInstrumentsModel built from the configured
 * instruments, showing each market code as the source's text for it. Add runs the replaceable
 * picker and merges its result into the model, and Remove drops the chosen rows. After each change
 * the list is refilled from the model's lines, so list row i is always model line i. OK writes the
 * model back into the configuration, keeps the former list as the previous one, saves, and ends
 * the dialog. Every button handler runs through RunGuarded.
 */
#include "app/dialogs/InstrumentsDlg.h"

#include "app/forms/GuardedHandler.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/res/Resource.h"
#include "controller/ProgramConfig.h"

CInstrumentsDlg::CInstrumentsDlg(wxWindow* parent, IInstrumentSource& source, CProgramConfig& config)
    : CDialogBase(IDD_INSTRUMENTS, parent), m_source(source), m_config(config) {
  CMarketList markets;
  m_source.GetMarkets(markets);
  std::map<std::wstring, std::wstring> texts;
  // The market list pairs text with code; the map is turned round to code -> text, and a repeated
  // code keeps the last text.
  for (const auto& [text, code] : markets) texts[code] = text;
  // The lambda holds its own copy of the map, so it outlives this constructor; a code with no text
  // is shown as the code itself.
  m_model = std::make_unique<CInstrumentsModel>(m_config.GetInstruments(), [texts](const std::wstring& code) {
    const auto found = texts.find(code);
    return found != texts.end() ? found->second : code;
  });
  // The default picker is true only when the picker dialog closes with OK, so a cancelled pick
  // leaves the model untouched.
  m_picker = [this](CInstrumentPickerModel& model) {
    CInstrumentPickerDlg picker(this, model);
    return picker.DoModal() == IDOK;
  };
  Fill();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunGuarded(this, [&] { Add(); }); }, IDC_INSTRUMENT_ADD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunGuarded(this, [&] { Remove(); }); }, IDC_INSTRUMENT_REMOVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunGuarded(this, [&] { OnOK(); }); }, wxID_OK);
  FitToForm();
}

wxListBox* CInstrumentsDlg::GetList() const { return static_cast<wxListBox*>(GetItem(IDC_INSTRUMENT_LIST)); }

void CInstrumentsDlg::Fill() {
  wxListBox* list = GetList();
  list->Freeze();
  list->Clear();
  // Rows are appended in the model's order, which Remove relies on to pass list indices straight
  // to the model.
  for (const auto& [line, triple] : m_model->GetLines()) list->Append(wxString(line));
  list->Thaw();
}

void CInstrumentsDlg::Add() {
  CInstrumentPickerModel picker(m_source, m_model->GetPickerSelection(), true);
  if (!m_picker(picker)) return;
  m_model->Add(picker.GetResult());
  Fill();
}

void CInstrumentsDlg::Remove() {
  wxArrayInt selections;
  GetList()->GetSelections(selections);
  // With nothing selected the model and list stay as they are.
  if (selections.IsEmpty()) return;
  std::vector<size_t> indices;
  for (int index : selections) indices.push_back(static_cast<size_t>(index));
  m_model->Remove(indices);
  Fill();
}

void CInstrumentsDlg::OnOK() {
  // The quotes of the previous list are given up once the dialog closes.
  m_config.GetPreviousInstruments() = m_config.GetInstruments();
  m_config.GetInstruments() = m_model->GetInstruments();
  // The list applies even when the file cannot be written; the failure is shown.
  try {
    m_config.Save();
  } catch (...) {
    // The dialog ends with OK even when Save throws; the exception then goes on to RunGuarded.
    EndDialog(IDOK);
    throw;
  }
  EndDialog(IDOK);
}

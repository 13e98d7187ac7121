/*
 * Shows one market's instruments in a list under a market choice and keeps the list's selection in
 * step with the model's. List events write into CInstrumentPickerModel, and ShowSelection writes
 * the model back into the list. Changing the market reloads the list from the model, OK ends the
 * dialog only when the model accepts, and Return picks the highlighted row when nothing is chosen.
 * The controller reaches the model through an adapter that serves as its IInstrumentSource.
 */
#include "app/dialogs/InstrumentPickerDlg.h"

#include <algorithm>

#include <wx/dcclient.h>

#include "app/forms/GuardedHandler.h"
#include "app/res/Resource.h"
#include "platform/wx/ListBoxCursor.h"
#include "controller/AppController.h"
#include "controller/ComboSink.h"

namespace {

class CControllerInstrumentSource : public IInstrumentSource {
 public:
  explicit CControllerInstrumentSource(CAppController& controller) : m_controller(controller) {}
  // FillMarketCombo needs a combo sink; this one discards every call, so only the market list is
  // kept.
  void GetMarkets(CMarketList& markets) override {
    // The controller fills the market list as it fills a combo box.
    class CNoCombo : public IComboSink {
     public:
      void ResetContent() override {}
      void SetRedraw(bool) override {}
      int AddString(const std::wstring&) override { return -1; }
      void SetCurSel(int) override {}
    } combo;
    m_controller.FillMarketCombo(combo, markets);
  }
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    m_controller.FillInstrumentList(market, instruments);
  }

 private:
  CAppController& m_controller;
};

}  // namespace

std::unique_ptr<IInstrumentSource> MakeInstrumentSource(CAppController& controller) {
  return std::make_unique<CControllerInstrumentSource>(controller);
}

CInstrumentPickerDlg::CInstrumentPickerDlg(wxWindow* parent, CInstrumentPickerModel& model)
    : CDialogBase(IDD_INSTRUMENT_PICKER, parent), m_model(model) {
  // Select All can only be used when several instruments may be chosen.
  GetItem(IDC_PICKER_SELECT_ALL)->Enable(m_model.IsMultiSelect());
  wxChoice* markets = GetMarketCombo();
  for (const std::wstring& text : m_model.GetMarketTexts()) markets->Append(wxString(text));
  const int preset = m_model.GetDefaultMarketIndex();
  // Selects the default market if present, else the first market, else nothing when there are no
  // markets.
  markets->SetSelection(preset >= 0 ? preset : (markets->IsEmpty() ? wxNOT_FOUND : 0));
  // Called directly because SetSelection sends no choice event; it loads the starting market's
  // list.
  OnMarketChange();
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RunGuarded(this, [&] { OnMarketChange(); }); }, IDC_PICKER_MARKET);
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { RunGuarded(this, [&] { OnSelectionChange(); }); }, IDC_PICKER_LIST);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    RunGuarded(this, [&] {
      m_model.SelectAll();
      ShowSelection();
    });
  }, IDC_PICKER_SELECT_ALL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    bool accepted = false;
    RunGuarded(this, [&] { accepted = m_model.Accept(); });
    // Without an instrument of the current market the picker stays open.
    if (accepted) EndDialog(IDOK);
  }, wxID_OK);
  // Return is OK (the check list's keys press it); bound after them, this runs first.
  GetList()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // Skipping first lets the list's own handling of the key go on after this handler.
    event.Skip();
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers())
      RunGuarded(this, [&] { ChooseHighlightedIfNone(); });
  });
  FitToForm();
}

wxChoice* CInstrumentPickerDlg::GetMarketCombo() const { return static_cast<wxChoice*>(GetItem(IDC_PICKER_MARKET)); }

wxListBox* CInstrumentPickerDlg::GetList() const { return static_cast<wxListBox*>(GetItem(IDC_PICKER_LIST)); }

void CInstrumentPickerDlg::OnMarketChange() {
  const wxString text = GetMarketCombo()->GetStringSelection();
  // A selection the model does not know, such as none, leaves the list as it was.
  if (!m_model.SelectMarket(text.ToStdWstring())) return;
  wxListBox* list = GetList();
  // Freeze holds off repainting until every name is appended.
  list->Freeze();
  list->Clear();
  for (const CPickerItem& item : m_model.GetItems()) list->Append(wxString(item.name));
  list->Thaw();
  ShowSelection();
}

void CInstrumentPickerDlg::OnSelectionChange() {
  wxListBox* list = GetList();
  if (!m_model.IsMultiSelect()) {
    // Single selection: the tapped item alone stays chosen.
    wxArrayInt selections;
    list->GetSelections(selections);
    // The row the list shows as selected but the model does not is the one just tapped: with the
    // model holding row 2 and the list reporting 2 and 5, it is 5. With no new row, the first
    // selected row is kept.
    int tapped = wxNOT_FOUND;
    for (int index : selections)
      if (!m_model.IsSelected(static_cast<size_t>(index))) tapped = index;
    if (tapped == wxNOT_FOUND && !selections.IsEmpty()) tapped = selections[0];
    // Every row is cleared and then at most the tapped one is set, so an empty selection leaves
    // nothing chosen.
    for (size_t i = 0; i < m_model.GetItems().size(); ++i) m_model.SetSelected(i, false);
    if (tapped != wxNOT_FOUND) m_model.SetSelected(static_cast<size_t>(tapped), true);
  } else {
    // In multi-select the list's state is copied into the model row by row.
    for (unsigned i = 0; i < list->GetCount(); ++i) m_model.SetSelected(i, list->IsSelected(static_cast<int>(i)));
  }
  // The list then shows exactly the model's rows, dropping any extra rows the list still had
  // selected.
  ShowSelection();
}

void CInstrumentPickerDlg::ChooseHighlightedIfNone() {
  for (size_t i = 0; i < m_model.GetItems().size(); ++i)
    if (m_model.IsSelected(i)) return;
  // The cursor row is used only when it lies inside the model's items.
  const int row = Platform::GetListBoxCursor(*GetList());
  if (row < 0 || static_cast<size_t>(row) >= m_model.GetItems().size()) return;
  m_model.SetSelected(static_cast<size_t>(row), true);
  ShowSelection();
}

void CInstrumentPickerDlg::ShowSelection() {
  wxListBox* list = GetList();
  for (unsigned i = 0; i < list->GetCount(); ++i) {
    if (m_model.IsSelected(i))
      list->SetSelection(static_cast<int>(i));
    else
      list->Deselect(static_cast<int>(i));
  }
}

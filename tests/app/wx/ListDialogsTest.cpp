// The columns, filter, instrument-picker and all-instruments dialogs on
// screen: what their widgets show and what their buttons do.

#include <filesystem>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "app/ColumnsDlg.h"
#include "app/FilterDlg.h"
#include "app/InstrumentPickerDlg.h"
#include "app/InstrumentsDlg.h"
#include "app/res/Resource.h"
#include "controller/ProgramConfig.h"
#include "platform/CodePage1251.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// Fixed markets and instruments for the picker, each pair as name then code. A market other than
// these two leaves the passed list as it was.
class CSource : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override { markets = {{L"Акции", L"EQBR"}, {L"Фьючерсы", L"FUTS"}}; }
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    if (market == L"EQBR")
      instruments = {{L"Газпром", L"GAZP"}, {L"Лукойл", L"LKOH"}, {L"Сбербанк", L"SBER"}, {L"Сбербанк ап", L"SBERP"}};
    if (market == L"FUTS") instruments = {{L"РТС-12.26", L"RIZ6"}, {L"Si-12.26", L"SiZ6"}};
  }
};

class ListDialogsTest : public testing::Test {
 protected:
  // Destroys every top-level window so that a dialog left by a failing test does not reach the
  // next test.
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  // Sends a button click through the button's own handlers, as a click would, with no pointer
  // input. The ASSERT ends the helper early when no window has that id.
  static void Press(CDialogBase& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  }
  // Selects the item as a tap does and tells the dialog.
  static void Tap(wxListBox& list, int index) {
    list.SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetInt(index);
    event.SetEventObject(&list);
    list.ProcessWindowEvent(event);
  }
};

// Six columns with ids 0 to 5. The captions are converted to code page 1251, and the other
// constructor arguments are the same for every column.
std::vector<KvDb2::CColumn> Columns() {
  const wchar_t* captions[] = {L"Код", L"Инструмент", L"Рынок", L"Покупка", L"Продажа", L"Последняя"};
  std::vector<KvDb2::CColumn> columns;
  for (uint32_t i = 0; i < 6; ++i)
    columns.emplace_back(i, "N" + std::to_string(i), 5, "A" + std::to_string(i), 0, Platform::WideToCp1251(captions[i]),
                         0, true, 0, false, false);
  return columns;
}

}  // namespace

TEST_F(ListDialogsTest, ColumnsMovesEnablesItsButtonsAndNeedsOneTicked) {
  // With columns 1, 3 and 4 chosen, the list shows them first in that order, checked, and the
  // unchecked rest after them. So row 2 (column 4) is checked and row 3 is not.
  CColumnsModel model(Columns(), 1, {1, 3, 4});
  auto* dialog = new CColumnsDlg(nullptr, model);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Столбцы"));
  wxCheckListBox* list = dialog->GetList();
  const int result = KvTest::RunModal(*dialog, [&] {
    ASSERT_EQ(list->GetCount(), 6u);
    EXPECT_EQ(list->GetString(0), wxString(L"Инструмент"));
    EXPECT_TRUE(list->IsChecked(2));
    EXPECT_FALSE(list->IsChecked(3));
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_UP)->IsEnabled());
    EXPECT_TRUE(dialog->GetItem(IDC_COLUMN_DOWN)->IsEnabled());
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_TOP)->IsShown());
    KvTest::SaveScreenshot(dialog, "columns_dialog");
    // Row 0 starts selected, so Down moves it to row 1 and the selection follows it.
    Press(*dialog, IDC_COLUMN_DOWN);
    EXPECT_EQ(list->GetString(1), wxString(L"Инструмент"));
    EXPECT_EQ(list->GetSelection(), 1);
    Tap(*list, 5);
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_DOWN)->IsEnabled());
    EXPECT_TRUE(dialog->GetItem(IDC_COLUMN_UP)->IsEnabled());
    // With no column ticked, OK must leave the dialog open.
    for (unsigned i = 0; i < list->GetCount(); ++i) list->Check(i, false);
    Press(*dialog, wxID_OK);
    EXPECT_TRUE(dialog->IsModal());
    // After the move, row 0 holds column 3 and row 5 holds column 5. The result lists them in row
    // order as {3, 5}.
    list->Check(5, true);
    list->Check(0, true);
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(model.GetColumns(), (std::vector<uint32_t>{3, 5}));
  dialog->Destroy();
}

TEST_F(ListDialogsTest, FilterShowsTextsCountsTheSelectionAndResets) {
  // The second argument holds the codes to preselect: "14" selects row 1, and the count shows 1.
  CFilterModel model({{L"Активна", "12"}, {L"Исполнена", "14"}, {L"Снята", "16"}}, {"14"});
  auto* dialog = new CFilterDlg(nullptr, model);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Фильтр"));
  wxListBox* list = dialog->GetList();
  const int result = KvTest::RunModal(*dialog, [&] {
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_TRUE(list->IsSelected(1));
    EXPECT_EQ(dialog->GetCountText(), wxString("1"));
    // The list takes several selections, so the tap adds row 2 and the count becomes 2.
    Tap(*list, 2);
    EXPECT_EQ(dialog->GetCountText(), wxString("2"));
    KvTest::SaveScreenshot(dialog, "filter_dialog");
    Press(*dialog, IDC_FILTER_RESET);
    EXPECT_EQ(dialog->GetCountText(), wxString("0"));
    EXPECT_FALSE(list->IsSelected(1));
    Tap(*list, 0);
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(model.GetSelected(), (std::set<std::string>{"12"}));
  dialog->Destroy();
}

TEST_F(ListDialogsTest, PickerKeepsOneInstrumentInSingleModeAndNeedsOne) {
  CSource source;
  // No instruments are preselected, and false gives single selection. In that mode Select All
  // stays disabled.
  CInstrumentPickerModel model(source, {}, false);
  auto* dialog = new CInstrumentPickerDlg(nullptr, model);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Инструменты"));
  wxListBox* list = dialog->GetList();
  const int result = KvTest::RunModal(*dialog, [&] {
    EXPECT_EQ(dialog->GetMarketCombo()->GetStringSelection(), wxString(L"Акции"));
    EXPECT_FALSE(dialog->GetItem(IDC_PICKER_SELECT_ALL)->IsEnabled());
    ASSERT_EQ(list->GetCount(), 4u);
    ASSERT_NE(dialog->FindWindow(wxID_CANCEL), nullptr);
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel(), wxString(L"Отмена"));
    // OK with nothing picked must leave the dialog open.
    Press(*dialog, wxID_OK);
    EXPECT_TRUE(dialog->IsModal());
    // The second tap replaces the first, leaving row 2 (Сбербанк) as the only selection.
    Tap(*list, 0);
    Tap(*list, 2);
    wxArrayInt selections;
    list->GetSelections(selections);
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_TRUE(list->IsSelected(2));
    KvTest::SaveScreenshot(dialog, "instrument_picker");
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(model.GetResult(), (CInstrumentMap{{L"EQBR", {{L"Сбербанк", L"SBER"}}}}));
  dialog->Destroy();
}

TEST_F(ListDialogsTest, AllInstrumentsAddsRemovesAndSavesTheList) {
  // The saved config file is expected under this temporary directory.
  KvTest::CTempModuleDirectory directory;
  KvTest::CScriptedMessageBoxes boxes;
  CProgramConfig config;
  // The config keys each instrument by code and then name, the reverse of the picker's pairs.
  config.GetInstruments() = {{L"EQBR", {{L"SBER", L"Сбербанк"}}}, {L"FUTS", {{L"RIZ6", L"РТС-12.26"}}}};
  CSource source;
  auto* dialog = new CInstrumentsDlg(nullptr, source, config);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Все инструменты"));
  bool pickerWasMulti = false;
  // The stub picks every Акции instrument and accepts in place of showing the picker.
  dialog->SetPicker([&](CInstrumentPickerModel& picker) {
    pickerWasMulti = picker.IsMultiSelect();
    picker.SelectMarket(L"Акции");
    picker.SelectAll();
    return picker.Accept();
  });
  wxListBox* list = dialog->GetList();
  const int result = KvTest::RunModal(*dialog, [&] {
    ASSERT_EQ(list->GetCount(), 2u);
    ASSERT_NE(dialog->FindWindow(wxID_CANCEL), nullptr);
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel(), wxString(L"Отмена"));
    EXPECT_EQ(list->GetString(0), wxString(L"Акции:Сбербанк"));
    EXPECT_EQ(list->GetString(1), wxString(L"Фьючерсы:РТС-12.26"));
    // Adding all four EQBR instruments gives 5 rows, not 6, because SBER is already listed.
    Press(*dialog, IDC_INSTRUMENT_ADD);
    ASSERT_EQ(list->GetCount(), 5u);
    KvTest::SaveScreenshot(dialog, "all_instruments_dialog");
    // With nothing selected, Remove changes nothing.
    Press(*dialog, IDC_INSTRUMENT_REMOVE);
    EXPECT_EQ(list->GetCount(), 5u);
    // Both rows stay selected. As the expected map shows, they hold Газпром and РТС-12.26, so 3
    // rows remain.
    list->SetSelection(4);
    list->SetSelection(0);
    Press(*dialog, IDC_INSTRUMENT_REMOVE);
    EXPECT_EQ(list->GetCount(), 3u);
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(pickerWasMulti);
  // The list keys by the short names the quotes rows carry.
  const CInstrumentMap expected = {{L"EQBR", {{L"LKOH", L"Лукойл"}, {L"SBER", L"Сбербанк"}, {L"SBERP", L"Сбербанк ап"}}}};
  EXPECT_EQ(config.GetInstruments(), expected);
  // The previous list keeps the map as it was before the dialog changed it.
  EXPECT_EQ(config.GetPreviousInstruments(),
            (CInstrumentMap{{L"EQBR", {{L"SBER", L"Сбербанк"}}}, {L"FUTS", {{L"RIZ6", L"РТС-12.26"}}}}));
  EXPECT_TRUE(std::filesystem::exists(directory.File("zid_config.xml")));
  dialog->Destroy();
}

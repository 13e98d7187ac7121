// The columns, filter, instrument-picker and all-instruments dialogs on
// screen: what their widgets show and what their buttons do.

#include <filesystem>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "app/tables/ColumnsDlg.h"
#include "app/tables/FilterDlg.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/res/Resource.h"
#include "controller/ProgramConfig.h"
#include "platform/CodePage1251.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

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
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  static void Press(CDialogBase& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  }
  // Selects the row and reports it as the list does on a tap. (A simulated
  // click would land on whatever window of a parallel test lies on top.)
  static void Tap(wxListCtrl& list, long index) {
    list.SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list.GetId());
    event.m_itemIndex = index;
    event.SetEventObject(&list);
    list.ProcessWindowEvent(event);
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
  CColumnsModel model(Columns(), 1, {1, 3, 4});
  auto* dialog = new CColumnsDlg(nullptr, model);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Столбцы"));
  wxListView* list = dialog->GetList();
  auto checkAll = [&](bool checked) {
    for (long i = 0; i < list->GetItemCount(); ++i) list->CheckItem(i, checked);
  };
  const int result = KvTest::RunModal(*dialog, [&] {
    ASSERT_EQ(list->GetItemCount(), 6);
    EXPECT_EQ(list->GetItemText(0), wxString(L"Инструмент"));
    EXPECT_TRUE(list->IsItemChecked(2));
    EXPECT_FALSE(list->IsItemChecked(3));
    EXPECT_EQ(list->GetFirstSelected(), 0);
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_UP)->IsEnabled());
    EXPECT_TRUE(dialog->GetItem(IDC_COLUMN_DOWN)->IsEnabled());
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_TOP)->IsShown());
    KvTest::SaveScreenshot(dialog, "columns_dialog");
    Press(*dialog, IDC_COLUMN_DOWN);
    EXPECT_EQ(list->GetItemText(1), wxString(L"Инструмент"));
    EXPECT_EQ(list->GetFirstSelected(), 1);
    Tap(*list, 5);
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_DOWN)->IsEnabled());
    EXPECT_TRUE(dialog->GetItem(IDC_COLUMN_UP)->IsEnabled());
    // A move keeps the check boxes as they were set.
    list->CheckItem(4, true);
    Press(*dialog, IDC_COLUMN_UP);
    EXPECT_EQ(list->GetFirstSelected(), 4);
    EXPECT_FALSE(list->IsItemChecked(4));
    EXPECT_TRUE(list->IsItemChecked(5));
    checkAll(false);
    Press(*dialog, wxID_OK);
    EXPECT_TRUE(dialog->IsModal());
    list->CheckItem(5, true);
    list->CheckItem(0, true);
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(model.GetColumns(), (std::vector<uint32_t>{3, 2}));
  dialog->Destroy();
}

// One header "Номер" over the whole list, short of the vertical scroll bar.
TEST_F(ListDialogsTest, ColumnsListIsOneColumnReportAsWideAsItsClientArea) {
  CColumnsModel model(Columns(), 0, {0});
  auto* dialog = new CColumnsDlg(nullptr, model);
  wxListView* list = dialog->GetList();
  EXPECT_TRUE(list->InReportView());
  EXPECT_TRUE(list->HasCheckBoxes());
  ASSERT_EQ(list->GetColumnCount(), 1);
  wxListItem header;
  header.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(list->GetColumn(0, header));
  EXPECT_EQ(header.GetText(), wxString(L"Номер"));
  const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
  EXPECT_EQ(list->GetColumnWidth(0), list->GetClientSize().x - scrollBar);
  // The column follows the list when the dialog grows.
  dialog->SetSize(dialog->GetSize() + wxSize(60, 0));
  dialog->Layout();
  KvTest::PumpFor(20);
  EXPECT_EQ(list->GetColumnWidth(0), list->GetClientSize().x - scrollBar);
  dialog->Destroy();
}

TEST_F(ListDialogsTest, FilterShowsTextsCountsTheSelectionAndResets) {
  CFilterModel model({{L"Активна", "12"}, {L"Исполнена", "14"}, {L"Снята", "16"}}, {"14"});
  auto* dialog = new CFilterDlg(nullptr, model);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Фильтр"));
  wxListBox* list = dialog->GetList();
  const int result = KvTest::RunModal(*dialog, [&] {
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_TRUE(list->IsSelected(1));
    EXPECT_EQ(dialog->GetCountText(), wxString("1"));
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
    Press(*dialog, wxID_OK);
    EXPECT_TRUE(dialog->IsModal());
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
  KvTest::CTempModuleDirectory directory;
  KvTest::CScriptedMessageBoxes boxes;
  CProgramConfig config;
  config.GetInstruments() = {{L"EQBR", {{L"SBER", L"Сбербанк"}}}, {L"FUTS", {{L"RIZ6", L"РТС-12.26"}}}};
  CSource source;
  auto* dialog = new CInstrumentsDlg(nullptr, source, config);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Все инструменты"));
  bool pickerWasMulti = false;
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
    Press(*dialog, IDC_INSTRUMENT_ADD);
    ASSERT_EQ(list->GetCount(), 5u);
    KvTest::SaveScreenshot(dialog, "all_instruments_dialog");
    Press(*dialog, IDC_INSTRUMENT_REMOVE);
    EXPECT_EQ(list->GetCount(), 5u);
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
  EXPECT_EQ(config.GetPreviousInstruments(),
            (CInstrumentMap{{L"EQBR", {{L"SBER", L"Сбербанк"}}}, {L"FUTS", {{L"RIZ6", L"РТС-12.26"}}}}));
  EXPECT_TRUE(std::filesystem::exists(directory.File("zid_config.xml")));
  dialog->Destroy();
}

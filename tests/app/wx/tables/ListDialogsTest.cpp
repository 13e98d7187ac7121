// The columns, filter, instrument-picker and all-instruments dialogs on
// screen: what their widgets show and what their buttons do.

#include <filesystem>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "app/tables/ColumnsDlg.h"
#include "app/tables/FilterDlg.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/res/Resource.h"
#include "controller/ProgramConfig.h"
#include "platform/CodePage1251.h"
#include "platform/wx/ListBoxCursor.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// Fixed instrument source with two markets. EQBR lists four instruments and FUTS lists two, each
// given as {name, code}. Any other market code leaves `instruments` as the caller passed it in.
class CSource : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override { markets = {{L"Акции", L"EQBR"}, {L"Фьючерсы", L"FUTS"}}; }
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    if (market == L"EQBR")
      instruments = {{L"Газпром", L"GAZP"}, {L"Лукойл", L"LKOH"}, {L"Сбербанк", L"SBER"}, {L"Сбербанк ап", L"SBERP"}};
    if (market == L"FUTS") instruments = {{L"РТС-12.26", L"RIZ6"}, {L"Si-12.26", L"SiZ6"}};
  }
};

// TearDown destroys every top-level window left open, so a test that fails mid-dialog does not
// leave its window for the next test.
class ListDialogsTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  // Sends the button's click event straight to the button rather than simulating a mouse click.
  // The ASSERT_NE returns from Press only, so the calling test goes on after a missing id is
  // reported.
  static void Press(CDialogBase& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // A command event propagates from the button up to the dialog, so the dialog's own button
    // handler runs as it would on a real click.
    button->ProcessWindowEvent(click);
  }
  // Selects the row and reports it as the list does on a tap. (A simulated
  // click would land on whatever window of a parallel test lies on top.)
  static void Tap(wxListCtrl& list, long index) {
    // The row's state is set first, so when the dialog's handler runs it already finds the row
    // selected and focused.
    list.SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list.GetId());
    // Handlers read the row from the event's index, so it must match the row just selected.
    event.m_itemIndex = index;
    event.SetEventObject(&list);
    list.ProcessWindowEvent(event);
  }
  // Selects the item as a tap does and tells the dialog.
  static void Tap(wxListBox& list, int index) {
    // In a list box that allows several choices, SetSelection adds the row without dropping the
    // others. In the filter test, tapping row 2 while row 1 is chosen gives a count of 2.
    list.SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetInt(index);
    event.SetEventObject(&list);
    list.ProcessWindowEvent(event);
  }
};

// Six columns with ids 0 to 5. Their captions are converted to code page 1251 as the model
// expects, and the other constructor arguments are the same for every column.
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
  // Columns 1, 3 and 4 are shown and column 1 is highlighted. The rows start with the shown
  // entries in that order (1, 3, 4, all ticked), followed by the hidden columns 0, 2 and 5,
  // unticked.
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
    // Row 0 is highlighted because it is the entry of column 1, the second constructor argument.
    EXPECT_EQ(list->GetFirstSelected(), 0);
    // At the top row Up has nowhere to go and is disabled, while Down is enabled.
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_UP)->IsEnabled());
    EXPECT_TRUE(dialog->GetItem(IDC_COLUMN_DOWN)->IsEnabled());
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_TOP)->IsShown());
    KvTest::SaveScreenshot(dialog, "columns_dialog");
    // Down swaps the highlighted entry with the next one and the highlight follows it. The rows
    // become 3, 1, 4, 0, 2, 5.
    Press(*dialog, IDC_COLUMN_DOWN);
    EXPECT_EQ(list->GetItemText(1), wxString(L"Инструмент"));
    EXPECT_EQ(list->GetFirstSelected(), 1);
    Tap(*list, 5);
    EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_DOWN)->IsEnabled());
    EXPECT_TRUE(dialog->GetItem(IDC_COLUMN_UP)->IsEnabled());
    // A move keeps the check boxes as they were set.
    list->CheckItem(4, true);
    // Up swaps row 5 (column 5, unticked) with row 4 (column 2, ticked just now). Each tick
    // travels with its entry: row 4 ends unticked and row 5 ticked.
    Press(*dialog, IDC_COLUMN_UP);
    EXPECT_EQ(list->GetFirstSelected(), 4);
    EXPECT_FALSE(list->IsItemChecked(4));
    EXPECT_TRUE(list->IsItemChecked(5));
    checkAll(false);
    // With no row ticked, OK leaves the dialog open, as the next line checks.
    Press(*dialog, wxID_OK);
    EXPECT_TRUE(dialog->IsModal());
    list->CheckItem(5, true);
    list->CheckItem(0, true);
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // The result lists the ticked columns in row order. Row 0 holds column 3 and row 5 holds column
  // 2, so the result is {3, 2}.
  EXPECT_EQ(model.GetColumns(), (std::vector<uint32_t>{3, 2}));
  dialog->Destroy();
}

// Fourteen columns: more than a small screen shows at once.
std::vector<KvDb2::CColumn> ManyColumns() {
  std::vector<KvDb2::CColumn> columns;
  for (uint32_t i = 0; i < 14; ++i)
    columns.emplace_back(i, "N" + std::to_string(i), 5, "A" + std::to_string(i), 0,
                         Platform::WideToCp1251(L"Столбец " + std::to_wstring(i)), 0, true, 0, false, false);
  return columns;
}

// The keys of the columns dialog, pressed as a user does: it opens with the
// keys in the list on the focus column's entry, in view; the arrows, Home and
// End walk from there; Space ticks and unticks; Return is OK. A column is
// hidden and shown again with the keys alone, on a desktop and a handheld.
TEST_F(ListDialogsTest, ColumnsByKeysAloneHidesAColumnAndShowsItAgain) {
  // Runs the same key walk against the area of each of the two display cases.
  for (const KvTest::DisplayCase& display : {KvTest::kDisplays[2], KvTest::kDisplays[3]}) {
    const std::string where = std::string(display.name) + ": ";
    KvTest::CStandInDisplay standIn(display.area);
    wxUIActionSimulator keys;
    // Presses the key and waits for the highlighted row to become `row`.
    auto walk = [&](wxListView& list, int key, long row) {
      keys.Char(key);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return list.GetFocusedItem() == row; }, KvTest::kHungMs))
          << where << "key " << key << " went to " << list.GetFocusedItem() << ", not " << row;
      EXPECT_EQ(list.GetFirstSelected(), row) << where;
      EXPECT_EQ(list.GetNextSelected(row), -1) << where;
    };
    auto inView = [](wxListView& list, long row) {
      // A row is in view when it lies between the top visible row and the last row the page can
      // show.
      return row >= list.GetTopItem() && row < list.GetTopItem() + list.GetCountPerPage();
    };
    // Waits for the dialog to put the keys in its list.
    auto opened = [&](wxListView& list) {
      EXPECT_TRUE(KvTest::PumpUntil([&] { return list.IsDescendant(wxWindow::FindFocus()); }, KvTest::kHungMs))
          << where << "the focus is in "
          << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
      EXPECT_TRUE(KvTest::PumpUntilLaidOut(*wxGetTopLevelParent(&list))) << where << "the dialog is never laid out";
    };

    std::vector<uint32_t> all;
    for (uint32_t i = 0; i < 14; ++i) all.push_back(i);
    // All fourteen columns are shown and column 9 is highlighted, so the dialog must open on row 9
    // and scroll it into view.
    CColumnsModel hide(ManyColumns(), 9, all);
    auto* dialog = new CColumnsDlg(nullptr, hide);
    wxListView* list = dialog->GetList();
    int result = KvTest::RunModal(*dialog, [&] {
      opened(*list);
      EXPECT_EQ(list->GetFocusedItem(), 9) << where;
      EXPECT_EQ(list->GetFirstSelected(), 9) << where;
      EXPECT_TRUE(inView(*list, 9)) << where << "top " << list->GetTopItem();
      KvTest::SaveScreenshot(dialog, std::string("columns_keys_") + display.name);
      // Out of the list and back: the keys are on the same row, in view.
      keys.Char(WXK_TAB, wxMOD_SHIFT);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return !list->IsDescendant(wxWindow::FindFocus()); }, KvTest::kHungMs));
      keys.Char(WXK_TAB);
      opened(*list);
      EXPECT_EQ(list->GetFocusedItem(), 9) << where;
      EXPECT_TRUE(inView(*list, 9)) << where << "top " << list->GetTopItem();
      // PageDown goes a page down from row 9, but no further than row 13. With 3 rows per page it
      // lands on 12, and PageUp then returns to 9. With 8 rows per page it lands on 13, and PageUp
      // returns to 5.
      walk(*list, WXK_PAGEDOWN, std::min(13, 9 + list->GetCountPerPage()));
      walk(*list, WXK_PAGEUP, std::max(0, std::min(13, 9 + list->GetCountPerPage()) - list->GetCountPerPage()));
      walk(*list, WXK_HOME, 0);
      for (int i = 1; i <= 9; ++i) walk(*list, WXK_DOWN, i);
      // Once the highlight leaves row 0, Up becomes enabled.
      walk(*list, WXK_DOWN, 10);
      EXPECT_TRUE(dialog->GetItem(IDC_COLUMN_UP)->IsEnabled()) << where;
      walk(*list, WXK_END, 13);
      EXPECT_TRUE(inView(*list, 13)) << where;
      EXPECT_FALSE(dialog->GetItem(IDC_COLUMN_DOWN)->IsEnabled()) << where;
      // Down on the last row and Up on the first leave the highlight where it is.
      walk(*list, WXK_DOWN, 13);
      walk(*list, WXK_HOME, 0);
      EXPECT_TRUE(inView(*list, 0)) << where;
      walk(*list, WXK_UP, 0);
      for (int i = 1; i <= 9; ++i) walk(*list, WXK_DOWN, i);
      // Space ticks and unticks the highlighted row alone.
      for (bool ticked : {false, true, false}) {
        keys.Char(WXK_SPACE);
        EXPECT_TRUE(KvTest::PumpUntil([&] { return list->IsItemChecked(9) == ticked; }, KvTest::kHungMs)) << where;
        // The rows on either side of the highlighted one stay ticked, so Space changes only the
        // highlighted row.
        EXPECT_TRUE(list->IsItemChecked(8) && list->IsItemChecked(10)) << where;
        EXPECT_TRUE(dialog->IsModal()) << where << "Space closed the dialog";
      }
      EXPECT_EQ(list->GetFocusedItem(), 9) << where;
      keys.Char(WXK_RETURN);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return !dialog->IsModal(); }, KvTest::kHungMs)) << where;
    });
    EXPECT_EQ(result, wxID_OK) << where;
    std::vector<uint32_t> shown = all;
    // Column 9 alone is unticked, so the result is 0 to 13 without 9.
    shown.erase(shown.begin() + 9);
    EXPECT_EQ(hide.GetColumns(), shown) << where;
    dialog->Destroy();

    // The hidden column's entry comes after the shown ones, and is chosen.
    CColumnsModel show(ManyColumns(), 9, hide.GetColumns());
    dialog = new CColumnsDlg(nullptr, show);
    list = dialog->GetList();
    result = KvTest::RunModal(*dialog, [&] {
      opened(*list);
      EXPECT_EQ(list->GetFocusedItem(), 13) << where;
      EXPECT_FALSE(list->IsItemChecked(13)) << where;
      keys.Char(WXK_SPACE);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return list->IsItemChecked(13); }, KvTest::kHungMs)) << where;
      keys.Char(WXK_RETURN);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return !dialog->IsModal(); }, KvTest::kHungMs)) << where;
    });
    EXPECT_EQ(result, wxID_OK) << where;
    // Ticking an entry places its column where its row stands, so 9 comes last.
    shown.push_back(9);
    EXPECT_EQ(show.GetColumns(), shown) << where;
    EXPECT_TRUE(KvTest::DestroyTopLevel(dialog));
  }
}

// One header "Номер" over the whole list, short of the vertical scroll bar.
TEST_F(ListDialogsTest, ColumnsListIsOneColumnReportAsWideAsItsClientArea) {
  // Only column 0 is shown, so the list does not grow long. The header width must still leave room
  // for the vertical scroll bar.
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
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << "the widened dialog is never laid out";
  EXPECT_TRUE(KvTest::PumpUntil([&] { return list->GetColumnWidth(0) == list->GetClientSize().x - scrollBar; }))
      << "the column is " << list->GetColumnWidth(0) << " px in a list of " << list->GetClientSize().x;
  dialog->Destroy();
}

TEST_F(ListDialogsTest, FilterShowsTextsCountsTheSelectionAndResets) {
  // Three statuses are given, each as {text, code}. Code "14" is chosen at the start, so row 1 is
  // selected.
  CFilterModel model({{L"Активна", "12"}, {L"Исполнена", "14"}, {L"Снята", "16"}}, {"14"});
  auto* dialog = new CFilterDlg(nullptr, model);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Фильтр"));
  wxListBox* list = dialog->GetList();
  const int result = KvTest::RunModal(*dialog, [&] {
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_TRUE(list->IsSelected(1));
    // The count text is the number of chosen rows.
    EXPECT_EQ(dialog->GetCountText(), wxString("1"));
    Tap(*list, 2);
    EXPECT_EQ(dialog->GetCountText(), wxString("2"));
    KvTest::SaveScreenshot(dialog, "filter_dialog");
    // Reset gives up every chosen row and sets the count to 0.
    Press(*dialog, IDC_FILTER_RESET);
    EXPECT_EQ(dialog->GetCountText(), wxString("0"));
    EXPECT_FALSE(list->IsSelected(1));
    Tap(*list, 0);
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // The model keeps the codes of the chosen rows, so row 0 gives "12".
  EXPECT_EQ(model.GetSelected(), (std::set<std::string>{"12"}));
  dialog->Destroy();
}

TEST_F(ListDialogsTest, PickerKeepsOneInstrumentInSingleModeAndNeedsOne) {
  CSource source;
  // No instrument is chosen at the start, and false selects single mode. The first market, Акции,
  // opens with its four instruments, and Select all stays disabled.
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
    // Pressing OK with nothing chosen leaves the picker open.
    Press(*dialog, wxID_OK);
    EXPECT_TRUE(dialog->IsModal());
    Tap(*list, 0);
    // In single mode the second tap replaces the first, so only row 2 stays chosen.
    Tap(*list, 2);
    wxArrayInt selections;
    list->GetSelections(selections);
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_TRUE(list->IsSelected(2));
    KvTest::SaveScreenshot(dialog, "instrument_picker");
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // The result maps the market code to the chosen {name, code} pairs. Row 2 of EQBR is Сбербанк.
  EXPECT_EQ(model.GetResult(), (CInstrumentMap{{L"EQBR", {{L"Сбербанк", L"SBER"}}}}));
  dialog->Destroy();
}

TEST_F(ListDialogsTest, PickerReturnWithNoneChosenTakesTheHighlightedInstrumentAndIsOk) {
  CSource source;
  wxUIActionSimulator keys;
  // Both modes run: each one opens, moves the cursor with Down and presses Return with nothing
  // chosen.
  for (const bool multi : {false, true}) {
    CInstrumentPickerModel model(source, {}, multi);
    auto* dialog = new CInstrumentPickerDlg(nullptr, model);
    wxListBox& list = *dialog->GetList();
    const int result = KvTest::RunModal(*dialog, [&] {
      ASSERT_TRUE(KvTest::PumpUntil([&] { return Platform::GetListBoxCursor(list) == 0; }, KvTest::kHungMs))
          << multi;
      keys.Char(WXK_DOWN);
      // Down moves the cursor to row 1 without choosing it, as the empty selection checked next
      // confirms.
      ASSERT_TRUE(KvTest::PumpUntil([&] { return Platform::GetListBoxCursor(list) == 1; }, KvTest::kHungMs))
          << multi;
      wxArrayInt chosen;
      ASSERT_EQ(list.GetSelections(chosen), 0) << multi;
      // Return with nothing chosen takes the row under the cursor, Лукойл, and closes the picker
      // with OK.
      keys.Char(WXK_RETURN);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return !dialog->IsModal(); }, KvTest::kHungMs))
          << "multi " << multi << ": Return left the picker open";
      // If Return left the picker open, Cancel closes it so RunModal returns. The result check
      // then fails instead of the test hanging.
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    }, 2 * KvTest::kHungMs);
    EXPECT_EQ(result, wxID_OK) << multi;
    EXPECT_EQ(model.GetResult(), (CInstrumentMap{{L"EQBR", {{L"Лукойл", L"LKOH"}}}})) << multi;
    EXPECT_TRUE(KvTest::DestroyTopLevel(dialog));
  }
}

TEST_F(ListDialogsTest, AllInstrumentsAddsRemovesAndSavesTheList) {
  // The configuration is saved into this temporary directory, and the last check looks for its
  // file there. Message boxes are answered by script instead of waiting for a user.
  KvTest::CTempModuleDirectory directory;
  KvTest::CScriptedMessageBoxes boxes;
  CProgramConfig config;
  // Unlike the source's {name, code} pairs, the configuration stores {code, name} pairs under each
  // market code.
  config.GetInstruments() = {{L"EQBR", {{L"SBER", L"Сбербанк"}}}, {L"FUTS", {{L"RIZ6", L"РТС-12.26"}}}};
  CSource source;
  auto* dialog = new CInstrumentsDlg(nullptr, source, config);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Все инструменты"));
  bool pickerWasMulti = false;
  // The picker dialog is replaced by this function. It records whether the picker was opened in
  // multi mode, chooses every instrument of Акции and accepts.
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
    // Each row reads as market caption, a colon and the instrument name.
    EXPECT_EQ(list->GetString(0), wxString(L"Акции:Сбербанк"));
    EXPECT_EQ(list->GetString(1), wxString(L"Фьючерсы:РТС-12.26"));
    // Add merges the four Акции instruments with the two rows already listed. SBER is already
    // present, so 2 + 4 − 1 = 5 rows.
    Press(*dialog, IDC_INSTRUMENT_ADD);
    ASSERT_EQ(list->GetCount(), 5u);
    KvTest::SaveScreenshot(dialog, "all_instruments_dialog");
    // With no row chosen, Remove takes nothing away.
    Press(*dialog, IDC_INSTRUMENT_REMOVE);
    EXPECT_EQ(list->GetCount(), 5u);
    // Both calls add to the selection, so rows 4 and 0 are removed together, leaving 3 rows. By
    // the expected result these are Газпром and РТС-12.26.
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
  // OK keeps the list as it was before the dialog opened as the previous instruments.
  EXPECT_EQ(config.GetPreviousInstruments(),
            (CInstrumentMap{{L"EQBR", {{L"SBER", L"Сбербанк"}}}, {L"FUTS", {{L"RIZ6", L"РТС-12.26"}}}}));
  // OK also writes the configuration file into the module directory.
  EXPECT_TRUE(std::filesystem::exists(directory.File("zid_config.xml")));
  dialog->Destroy();
}


// The list boxes in which each row is chosen on its own work as the check
// lists do, with real keys: each dialog opens with the keys in its list on
// the first row; the arrows, Home and End move the highlight and keep the
// chosen rows; Space chooses the highlighted row or gives it up, and the
// dialog hears of it as of a tap; Return is OK.
TEST_F(ListDialogsTest, ListsOfChosenRowsByKeysAlone) {
  KvTest::CTempModuleDirectory directory;
  CSource source;
  CProgramConfig config;
  config.GetInstruments() = {{L"EQBR", {{L"GAZP", L"Газпром"}, {L"LKOH", L"Лукойл"}, {L"SBER", L"Сбербанк"}}}};
  // Four statuses, with code "14" chosen, so row 1 is selected at the start.
  CFilterModel filter({{L"Активна", "12"}, {L"Исполнена", "14"}, {L"Снята", "16"}, {L"Отвергнута", "18"}}, {"14"});
  // Multi mode with Лукойл already chosen. It is row 1 of EQBR, the market shown first.
  CInstrumentPickerModel picker(source, {{L"EQBR", {{L"Лукойл", L"LKOH"}}}}, true);
  struct Case {
    const char* name;
    CDialogBase* dialog;
    wxListBox* list;
    std::function<std::string()> told;  // what the dialog has taken in from the list
  };
  auto* filterDlg = new CFilterDlg(nullptr, filter);
  auto* pickerDlg = new CInstrumentPickerDlg(nullptr, picker);
  auto* instrumentsDlg = new CInstrumentsDlg(nullptr, source, config);
  const Case cases[] = {
      {"filter", filterDlg, filterDlg->GetList(), [&] { return filterDlg->GetCountText().ToStdString(); }},
      {"picker", pickerDlg, pickerDlg->GetList(),
       [&] {
         std::string chosen;
         for (size_t i = 0; i < picker.GetItems().size(); ++i) chosen += picker.IsSelected(i) ? "1" : "0";
         return chosen;
       }},
      {"instruments", instrumentsDlg, instrumentsDlg->GetList(), [] { return std::string(); }},
  };
  wxUIActionSimulator keys;
  // The dialogs run one after another, and each is destroyed before the next opens.
  for (const Case& c : cases) {
    wxListBox& list = *c.list;
    auto chosen = [&] {
      wxArrayInt rows;
      list.GetSelections(rows);
      std::vector<int> out(rows.begin(), rows.end());
      return out;
    };
    auto walk = [&](int key, int row) {
      // Moving the cursor must leave the set of chosen rows exactly as it was.
      const std::vector<int> before = chosen();
      keys.Char(key);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return Platform::GetListBoxCursor(list) == row; }, KvTest::kHungMs))
          << c.name << ": key " << key << " went to " << Platform::GetListBoxCursor(list) << ", not " << row;
      EXPECT_EQ(chosen(), before) << c.name << ": key " << key << " changed the chosen rows";
    };
    auto space = [&](const std::vector<int>& after, const std::string& told) {
      keys.Char(WXK_SPACE);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return chosen() == after; }, KvTest::kHungMs)) << c.name;
      EXPECT_EQ(c.told(), told) << c.name;
      EXPECT_TRUE(c.dialog->IsModal()) << c.name << ": Space closed the dialog";
    };
    // Each list starts with row 1 chosen and more than three rows.
    if (c.list == instrumentsDlg->GetList()) list.SetSelection(1);
    const int result = KvTest::RunModal(*c.dialog, [&] {
      // The focus may land on the list box itself or on a window inside it.
      EXPECT_TRUE(KvTest::PumpUntil([&] { return list.IsDescendant(wxWindow::FindFocus()) ||
                                                 wxWindow::FindFocus() == &list; },
                                    KvTest::kHungMs))
          << c.name;
      // The cursor opens on row 0 even though row 1 is chosen.
      EXPECT_TRUE(KvTest::PumpUntil([&] { return Platform::GetListBoxCursor(list) == 0; }, KvTest::kHungMs))
          << c.name << ": opened on " << Platform::GetListBoxCursor(list);
      ASSERT_EQ(chosen(), std::vector<int>{1}) << c.name;
      KvTest::SaveScreenshot(c.dialog, std::string("chosen_rows_keys_") + c.name);
      walk(WXK_DOWN, 1);
      walk(WXK_DOWN, 2);
      // End goes to the last row: 3 for the filter and the picker, 2 for the instruments list.
      walk(WXK_END, static_cast<int>(list.GetCount()) - 1);
      walk(WXK_HOME, 0);
      walk(WXK_UP, 0);
      walk(WXK_DOWN, 1);
      walk(WXK_DOWN, 2);
      // Space on row 2 chooses it alongside row 1. The filter count becomes 2, and the picker's
      // flags read 0110 over its four EQBR instruments.
      space({1, 2}, c.name == std::string("filter") ? "2" : c.name == std::string("picker") ? "0110" : "");
      walk(WXK_UP, 1);
      // Space on row 1 gives it up, leaving only row 2. The filter count drops to 1 and the picker
      // reads 0010.
      space({2}, c.name == std::string("filter") ? "1" : c.name == std::string("picker") ? "0010" : "");
      // "Удалить" takes the chosen row away.
      if (c.dialog == instrumentsDlg) KvTest::PressButton(*c.dialog, IDC_INSTRUMENT_REMOVE);
      keys.Char(WXK_RETURN);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return !c.dialog->IsModal(); }, KvTest::kHungMs)) << c.name;
    });
    EXPECT_EQ(result, wxID_OK) << c.name;
    EXPECT_TRUE(KvTest::DestroyTopLevel(c.dialog));
  }
  // The filter keeps only row 2's code, "16", and the picker keeps only row 2, Сбербанк.
  EXPECT_EQ(filter.GetSelected(), (std::set<std::string>{"16"}));
  EXPECT_EQ(picker.GetResult(), (CInstrumentMap{{L"EQBR", {{L"Сбербанк", L"SBER"}}}}));
  EXPECT_EQ(config.GetInstruments(), (CInstrumentMap{{L"EQBR", {{L"GAZP", L"Газпром"}, {L"LKOH", L"Лукойл"}}}}));
}

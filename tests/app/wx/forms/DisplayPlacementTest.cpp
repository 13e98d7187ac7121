// Every dialog on a handheld-size display and on a desktop's: the dialog
// inside the display's usable area, and each of its controls inside it or on
// a form that scrolls to it.

#include "app/forms/DisplayPlacement.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "app/dialogs/AboutDlg.h"
#include "app/tables/ColumnsDlg.h"
#include "app/dialogs/ConnectionDlg.h"
#include "app/dialogs/FileOpenDlg.h"
#include "app/tables/FilterDlg.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/settings/SettingsDlg.h"
#include "app/forms/ScreenFit.h"
#include "app/res/Resource.h"
#include "controller/ProgramConfig.h"
#include "platform/CodePage1251.h"
#include "platform/wx/TextMetrics.h"
#include "tests/app/dialogs/ConnectionFakes.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::CStandInDisplay;
using KvTest::DisplayCase;
using KvTest::ExpectReachable;
using KvTest::kDisplays;

// Two markets' instruments; a market code other than these two leaves the list as it was passed
// in.
class CSource : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override { markets = {{L"Акции", L"EQBR"}, {L"Фьючерсы", L"FUTS"}}; }
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    if (market == L"EQBR") instruments = {{L"Газпром", L"GAZP"}, {L"Лукойл", L"LKOH"}, {L"Сбербанк", L"SBER"}};
    if (market == L"FUTS") instruments = {{L"РТС-12.26", L"RIZ6"}, {L"Si-12.26", L"SiZ6"}};
  }
};

// The quotes view's fifteen columns.
std::vector<KvDb2::CColumn> QuoteColumns() {
  // Fifteen captions, so std::size gives 15 and the columns get indexes 0 to 14.
  const wchar_t* captions[] = {L"Код",      L"Инструмент", L"Рынок",    L"Покупка",  L"Продажа",
                               L"Последняя", L"Изменение",  L"Объем",    L"Открытие", L"Максимум",
                               L"Минимум",  L"Закрытие",   L"Время",    L"Оборот",   L"Доходность"};
  std::vector<KvDb2::CColumn> columns;
  // Each column's names are built from its index, as "N3" and "A3" for index 3, and its caption is
  // converted to code page 1251.
  for (uint32_t i = 0; i < std::size(captions); ++i)
    columns.emplace_back(i, "N" + std::to_string(i), 5, "A" + std::to_string(i), 0,
                         Platform::WideToCp1251(captions[i]), 0, true, 0, false, false);
  return columns;
}

// The pages whose tabs the sheet shows within its width.
std::set<int> VisibleTabs(wxNotebook& sheet) {
  std::set<int> tabs;
  const wxSize size = sheet.GetSize();
  // Probes the top 60 pixels, or the whole height of a shorter sheet, on a 3-pixel grid; HitTest
  // names the page whose tab lies under a point. A 300-pixel-wide sheet takes 20 rows of 100
  // probes.
  for (int y = 0; y < std::min(size.y, 60); y += 3)
    for (int x = 0; x < size.x; x += 3)
      if (const int page = sheet.HitTest(wxPoint(x, y)); page != wxNOT_FOUND) tabs.insert(page);
  return tabs;
}

// Each tab's text whole where the display has room for them side by side,
// else whole or a start of it ended with an ellipsis.
void ExpectTabTexts(wxNotebook& sheet, const DisplayCase& display, const std::string& name) {
  // Indexed by page, so the order must match the sheet's pages and kPageCount must not exceed
  // these four.
  const int templates[] = {IDD_SETTINGS_CONNECTION, IDD_SETTINGS_PROXY, IDD_SETTINGS_SECURITY, IDD_SETTINGS_GENERAL};
  for (int page = 0; page < CSettingsDlg::kPageCount; ++page) {
    const std::wstring whole = CScrollingForm::TemplateOf(templates[page]).caption;
    const std::wstring text = sheet.GetPageText(page).ToStdWstring();
    if (display.area.width >= 480) {
      EXPECT_EQ(text, whole) << name << " at " << display.name;
      continue;
    }
    const std::wstring ellipsis = L"...";
    // Example: a shown "Безоп..." is longer than the ellipsis and its "Безоп" starts the whole
    // caption, so it passes; a bare "..." fails the length test.
    const bool ended = text.size() > ellipsis.size() && text.ends_with(ellipsis) &&
                       whole.starts_with(text.substr(0, text.size() - ellipsis.size()));
    EXPECT_TRUE(text == whole || ended) << name << " at " << display.name << ": " << wxString(text).utf8_string();
  }
}

// Each test gets its own temporary module directory, scripted message boxes and configuration
// through these members.
class DisplayPlacementTest : public testing::Test {
 protected:
  // Also removes a dialog left open when a fatal assertion in Check returned before the test
  // destroyed it.
  void TearDown() override { KvTest::DestroyAllTopLevels(); }

  // Shows the dialog as it opens, checks it and keeps its picture.
  void Check(wxDialog* dialog, const std::string& name, const DisplayCase& display) {
    const std::string where = name + " at " + display.name + ": ";
    dialog->Show();
    // A fatal failure here returns only from Check, so the caller's loop still destroys the dialog
    // and goes on.
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << where << "never laid out";
    // The dialog's whole screen rectangle, frame included, must lie inside the display's usable
    // area.
    EXPECT_TRUE(display.area.Contains(dialog->GetScreenRect())) << where << KvTest::Describe(*dialog);
    // Every control must lie inside the dialog or on a form that scrolls to it.
    ExpectReachable(*dialog, where);
    // Saved as "fit_<dialog>_<display>", one picture per pair.
    KvTest::SaveScreenshot(dialog, "fit_" + name + "_" + display.name);
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
};

struct DialogCase {
  const char* name;
  // Only the instruments dialog uses the configuration it is handed; the rest use locals captured
  // by reference.
  std::function<wxDialog*(DisplayPlacementTest& test, CProgramConfig& config)> make;
};

}  // namespace

TEST_F(DisplayPlacementTest, EveryDialogFitsTheDisplayWithEveryControlReachable) {
  KvTest::CFakeLoginStore store;
  store.stored = {L"иванов", L"secret", true};
  KvTest::CFakeConnectionState state;
  CColumnsModel columns(QuoteColumns(), 1, {1, 3, 4, 5, 7});
  CFilterModel filter({{L"Активна", "12"}, {L"Исполнена", "14"}, {L"Снята", "16"}}, {"14"});
  CSource source;
  CInstrumentPickerModel picker(source, {}, true);
  // Set before any dialog is made, so the instruments dialog opens with one instrument in each
  // market.
  m_config.GetInstruments() = {{L"EQBR", {{L"SBER", L"Сбербанк"}}}, {L"FUTS", {{L"RIZ6", L"РТС-12.26"}}}};
  const DialogCase dialogs[] = {
      {"login", [&](auto&, auto&) { return new CConnectionDlg(nullptr, &store); }},
      {"progress", [&](auto&, auto&) { return new CProgressDlg(nullptr, &state, 1000); }},
      {"about", [](auto&, auto&) { return new CAboutDlg(nullptr); }},
      {"file_open", [](auto&, auto&) { return new CFileOpenDlg(nullptr); }},
      {"columns", [&](auto&, auto&) { return new CColumnsDlg(nullptr, columns); }},
      {"filter", [&](auto&, auto&) { return new CFilterDlg(nullptr, filter); }},
      {"picker", [&](auto&, auto&) { return new CInstrumentPickerDlg(nullptr, picker); }},
      {"instruments", [&](auto&, auto& config) { return new CInstrumentsDlg(nullptr, source, config); }},
  };
  for (const DisplayCase& display : kDisplays) {
    // The display area is set for this iteration only, and every dialog of the round is made
    // inside it.
    CStandInDisplay standIn(display.area);
    for (const DialogCase& dialog : dialogs) {
      wxDialog* window = dialog.make(*this, m_config);
      Check(window, dialog.name, display);
      // Each dialog is destroyed before the next opens, so only one is checked at a time.
      EXPECT_TRUE(KvTest::DestroyTopLevel(window));
    }
  }
}

TEST_F(DisplayPlacementTest, TheSettingsSheetShowsEveryTabAndEveryPageWhole) {
  // Every page with nothing chosen; the proxy and security pages with each type.
  const struct {
    const char* name;
    // For the other rows only the named page is opened first; for example "socks4" opens page 1
    // alone.
    int page;  // -1: every page
    int32_t proxy;
    int32_t auth;
    int32_t security;
  } kTypes[] = {{"none", -1, 0, 0, 0},
                {"socks4", 1, 1, 0, 0},
                {"socks5_auth", 1, 2, 1, 0},
                {"https_auth", 1, 3, 1, 0},
                {"key_file", 2, 0, 0, kSecurityKeyFile},
                {"store", 2, 0, 0, kSecurityStore}};
  for (const DisplayCase& display : kDisplays) {
    CStandInDisplay standIn(display.area);
    for (const auto& type : kTypes) {
      // The configuration is set before each sheet is built, since the sheet reads it on
      // construction.
      m_config.GetProxy().m_type = type.proxy;
      m_config.GetProxy().m_auth = type.auth;
      m_config.GetSecurity().m_type = type.security;
      for (int page = 0; page < CSettingsDlg::kPageCount; ++page) {
        if (type.page >= 0 && page != type.page) continue;
        auto* sheet = new CSettingsDlg(nullptr, m_config, page);
        // Example: page 1 with "socks4" gives "settings_1_socks4".
        const std::string name = std::string("settings_") + std::to_string(page) + "_" + type.name;
        Check(sheet, name, display);
        // A 240-pixel sheet has no room for four of the theme's narrowest
        // tabs: it shows arrows that bring the rest into view.
        if (display.area.width > 240) {
          EXPECT_EQ(VisibleTabs(*sheet->GetSheet()).size(), 4u) << name << " at " << display.name;
        }
        ExpectTabTexts(*sheet->GetSheet(), display, name);
        CSettingsSecurityDlg* security = sheet->GetSecurityPage();
        if (page == 2 && type.security == 0) {
          // A key file chosen after the sheet opened finds the room it needs.
          auto* types = static_cast<wxChoice*>(security->GetItem(IDC_SECURITY_TYPE));
          types->SetSelection(kSecurityKeyFile);
          wxCommandEvent choose(wxEVT_CHOICE, types->GetId());
          choose.SetEventObject(types);
          choose.SetInt(kSecurityKeyFile);
          types->ProcessWindowEvent(choose);
          // The same sheet is checked again after the page has laid itself out anew for the key
          // file.
          Check(sheet, name + "_then_key_file", display);
        }
        // True for every security type but none, and for the security page opened with none, whose
        // type is now the key file.
        if (type.security != 0 || page == 2) {
          // A key's name or a file's path needs room.
          const int least = 16 * security->GetCharWidth();
          for (int id : {IDC_KEY_STORE, IDC_OWN_KEY, IDC_SERVER_KEY})
            EXPECT_GE(security->GetItem(id)->GetSize().x, least) << name << " at " << display.name;
        }
        EXPECT_TRUE(KvTest::DestroyTopLevel(sheet));
      }
    }
  }
}

TEST_F(DisplayPlacementTest, TheColumnsDialogShowsEveryColumnWhereThereIsRoomAndScrollsToThem) {
  // Fifteen columns, so the list needs to scroll on the shorter displays.
  CColumnsModel columns(QuoteColumns(), 1, {1, 3});
  for (const DisplayCase& display : kDisplays) {
    CStandInDisplay standIn(display.area);
    auto* dialog = new CColumnsDlg(nullptr, columns);
    dialog->Show();
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << display.name << ": never laid out";
    wxListView* list = dialog->GetList();
    const int count = list->GetItemCount();
    // Only on displays at least 800 pixels high must every row fit without scrolling.
    if (display.area.height >= 800) {
      EXPECT_GE(list->GetCountPerPage(), count) << display.name;
    }
    // The last column's row can be brought into the list's view.
    list->EnsureVisible(count - 1);
    wxRect last;
    // Polls until the row has a rectangle inside the client height: with a client 200 pixels high,
    // a row at 180..199 passes and one at 185..204 does not.
    EXPECT_TRUE(KvTest::PumpUntil([&] {
      return list->GetItemRect(count - 1, last) && last.GetBottom() <= list->GetClientSize().y - 1 && last.y >= 0;
    })) << display.name << ": the last column's row never comes into view, at " << last.y << ".." << last.GetBottom()
        << " of " << list->GetClientSize().y;
    EXPECT_TRUE(KvTest::DestroyTopLevel(dialog));
  }
}

TEST_F(DisplayPlacementTest, TheFileOpenDialogShowsNamesWholeWhereThereIsRoom) {
  // The folder lies in the test's temporary directory, so it starts empty and holds just the three
  // files written below.
  const std::filesystem::path folder = m_directory.File("keys");
  std::filesystem::create_directories(folder);
  const char* names[] = {"deluser.conf", "trader-ivanov-2026.key", "a.txt"};
  for (const char* name : names) KvTest::WriteFile(folder / name, "x");
  for (const DisplayCase& display : kDisplays) {
    CStandInDisplay standIn(display.area);
    auto* dialog = new CFileOpenDlg(nullptr);
    dialog->Show();
    wxTreeCtrl* tree = dialog->GetTree();
    // Down the tree to the folder, as taps on each level do.
    wxTreeItemId item = tree->GetRootItem();
    // Iterating the path yields "/" and then each folder name; the root item stands for "/", so
    // the walk matches only the names after it against each level's item texts.
    for (const auto& part : std::filesystem::path(folder)) {
      if (part == "/") continue;
      // Each level is expanded before its children are searched, as a tap would open it.
      tree->Expand(item);
      wxTreeItemIdValue cookie;
      wxTreeItemId child = tree->GetFirstChild(item, cookie);
      while (child.IsOk() && tree->GetItemText(child) != wxString(part.string())) child = tree->GetNextChild(item, cookie);
      ASSERT_TRUE(child.IsOk()) << part;
      item = child;
    }
    tree->SelectItem(item);
    wxListCtrl* list = dialog->GetList();
    // The list fills after the selection, so the test waits for exactly the three files written
    // above.
    ASSERT_TRUE(KvTest::PumpUntil([&] { return list->GetItemCount() == 3; }))
        << display.name << ": the folder's files are never listed, " << list->GetItemCount() << " rows";
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << display.name << ": never laid out with the files";
    for (long row = 0; row < list->GetItemCount(); ++row) {
      const int text = list->GetTextExtent(list->GetItemText(row)).x;
      // A 16-pixel margin beyond the text: a name 150 pixels wide needs a column wider than 166.
      EXPECT_GT(list->GetColumnWidth(FileOpen::kNameColumn), text + 16) << list->GetItemText(row) << display.name;
    }
    // There is room for the size and the date beside them from a phone's
    // width up; a narrower list scrolls sideways to them.
    int total = 0;
    // The name, size and date columns together.
    for (int column = 0; column < 3; ++column) total += list->GetColumnWidth(column);
    // Below 360 pixels the three columns may be wider than the list, which then scrolls sideways.
    if (display.area.width >= 360) {
      EXPECT_LE(total, list->GetClientSize().x) << display.name;
    }
    // Saved only after the files are listed, so the picture shows the folder's contents.
    KvTest::SaveScreenshot(dialog, std::string("fit_file_open_keys_") + display.name);
    EXPECT_TRUE(KvTest::DestroyTopLevel(dialog));
  }
}


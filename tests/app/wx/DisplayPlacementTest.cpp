// Every dialog on a handheld-size display and on a desktop's: the dialog
// inside the display's usable area, and each of its controls inside it or on
// a form that scrolls to it.

#include "app/DisplayPlacement.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "app/AboutDlg.h"
#include "app/ColumnsDlg.h"
#include "app/ConnectionDlg.h"
#include "app/FileOpenDlg.h"
#include "app/FilterDlg.h"
#include "app/InstrumentPickerDlg.h"
#include "app/InstrumentsDlg.h"
#include "app/OrderEntryView.h"
#include "app/ProgressDlg.h"
#include "app/SettingsDlg.h"
#include "app/ScreenFit.h"
#include "app/res/Resource.h"
#include "controller/ProgramConfig.h"
#include "platform/CodePage1251.h"
#include "platform/wx/TextMetrics.h"
#include "platform/wx/WxWindows.h"
#include "tests/app/ConnectionFakes.h"
#include "tests/app/TradingSessionFixture.h"
#include "tests/app/wx/StandInDisplay.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::CStandInDisplay;
using KvTest::DisplayCase;
using KvTest::kDisplays;

// A fake source with two markets; any other market code leaves the instrument list as the caller
// passed it.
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
  const wchar_t* captions[] = {L"Код",      L"Инструмент", L"Рынок",    L"Покупка",  L"Продажа",
                               L"Последняя", L"Изменение",  L"Объем",    L"Открытие", L"Максимум",
                               L"Минимум",  L"Закрытие",   L"Время",    L"Оборот",   L"Доходность"};
  std::vector<KvDb2::CColumn> columns;
  // Column i gets id i and names built from i, and its caption is passed in code page 1251.
  for (uint32_t i = 0; i < std::size(captions); ++i)
    columns.emplace_back(i, "N" + std::to_string(i), 5, "A" + std::to_string(i), 0,
                         Platform::WideToCp1251(captions[i]), 0, true, 0, false, false);
  return columns;
}

std::string Describe(const wxWindow& window) {
  std::string text = wxString(window.GetClassInfo()->GetClassName()).utf8_string();
  const wxString label = window.GetLabel();
  if (!label.empty()) text += " \"" + label.utf8_string() + "\"";
  const wxRect rect = window.GetRect();
  return text + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) +
         "x" + std::to_string(rect.height);
}

// A form's control: inside the form, which is no wider than its viewport and
// either fits it or scrolls through it to the form's bottom.
void ExpectOnForm(const CScrollingForm& body, const wxWindow& control, const std::string& where) {
  const wxWindow& form = *body.GetForm();
  const wxSize viewport = body.GetViewport()->GetClientSize();
  // The control's screen position is mapped into the form's client coordinates, so how deeply it
  // is nested does not matter.
  const wxRect rect(form.ScreenToClient(control.GetScreenPosition()), control.GetSize());
  EXPECT_GE(rect.x, 0) << where << Describe(control);
  // The right edge is bounded by the narrower of the form and the viewport, so no control may need
  // horizontal scrolling.
  EXPECT_LE(rect.GetRight(), std::min(form.GetSize().x, viewport.x) - 1) << where << Describe(control);
  EXPECT_GE(rect.y, 0) << where << Describe(control);
  EXPECT_LE(rect.GetBottom(), form.GetSize().y - 1) << where << Describe(control);
  // The vertical bar must show only when the form is taller than its viewport.
  if (form.GetSize().y > viewport.y) {
    EXPECT_TRUE(body.GetScrollBar()->IsShown()) << where << Describe(control);
  }
}

// Every shown control under `parent` lies inside its parent's client area,
// or on a form that reaches it.
void ExpectReachable(const wxWindow& parent, const std::string& where) {
  // Recurses through the tree. A scrolling form's viewport is descended into. The form inside that
  // viewport is checked control by control against the form, not the viewport, so controls
  // scrolled out of view still pass. Every other child must lie within its parent's client area.
  const auto* body = dynamic_cast<const CScrollingForm*>(&parent);
  for (const wxWindow* child : parent.GetChildren()) {
    // Hidden windows and separate top-level windows are not part of this window's layout.
    if (!child->IsShown() || child->IsTopLevel()) continue;
    if (body != nullptr && child == body->GetViewport()) {
      ExpectReachable(*child, where);
      continue;
    }
    // Here the parent is the viewport: its own parent is the scrolling form, and this child is the
    // form it carries.
    if (body == nullptr && parent.GetParent() != nullptr) {
      if (const auto* owner = dynamic_cast<const CScrollingForm*>(parent.GetParent());
          owner != nullptr && child == owner->GetForm()) {
        // A std::function lets the lambda call itself for every level of nested controls.
        std::function<void(const wxWindow&)> walk = [&](const wxWindow& window) {
          for (const wxWindow* control : window.GetChildren()) {
            if (!control->IsShown()) continue;
            ExpectOnForm(*owner, *control, where);
            walk(*control);
          }
        };
        walk(*child);
        continue;
      }
    }
    const wxRect inside(wxPoint(0, 0), parent.GetClientSize());
    const wxRect rect(parent.ScreenToClient(child->GetScreenPosition()), child->GetSize());
    EXPECT_TRUE(inside.Contains(rect)) << where << Describe(*child) << " outside " << Describe(parent);
    ExpectReachable(*child, where);
  }
}

// The pages whose tabs the sheet shows within its width.
std::set<int> VisibleTabs(wxNotebook& sheet) {
  std::set<int> tabs;
  const wxSize size = sheet.GetSize();
  // Probes the top strip, at most 60 pixels high, every 3 pixels across the full width; a tab
  // narrower than 3 pixels, or one below that strip, would not be counted.
  for (int y = 0; y < std::min(size.y, 60); y += 3)
    for (int x = 0; x < size.x; x += 3)
      if (const int page = sheet.HitTest(wxPoint(x, y)); page != wxNOT_FOUND) tabs.insert(page);
  return tabs;
}

class DisplayPlacementTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }

  // Shows the dialog as it opens, checks it and keeps its picture.
  void Check(wxDialog* dialog, const std::string& name, const DisplayCase& display) {
    // Pumps for 150 ms so the layout settles, then requires the whole dialog within the display
    // area before checking each control and saving a picture named fit_<name>_<display>.
    const std::string where = name + " at " + display.name + ": ";
    dialog->Show();
    KvTest::PumpFor(150);
    EXPECT_TRUE(display.area.Contains(dialog->GetScreenRect())) << where << Describe(*dialog);
    ExpectReachable(*dialog, where);
    KvTest::SaveScreenshot(dialog, "fit_" + name + "_" + display.name);
  }

  // These live for the whole test; m_directory supplies the file dialog's folder, and m_config is
  // passed to each factory.
  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
};

struct DialogCase {
  const char* name;
  // Builds a fresh dialog with new; the test destroys it once it has been checked.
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
    // Sets the display area for this pass; the destructor resets it to an empty rectangle when the
    // pass ends.
    CStandInDisplay standIn(display.area);
    for (const DialogCase& dialog : dialogs) {
      wxDialog* window = dialog.make(*this, m_config);
      Check(window, dialog.name, display);
      // wxWidgets destroys a top-level window at idle time, so the short pump lets it go before
      // the next dialog opens.
      window->Destroy();
      KvTest::PumpFor(20);
    }
  }
}

TEST_F(DisplayPlacementTest, TheSettingsSheetShowsEveryTabAndEveryPageWhole) {
  const struct {
    const char* name;
    int32_t security;
  } kTypes[] = {{"none", 0}, {"key_file", kSecurityKeyFile}, {"store", kSecurityStore}};
  for (const DisplayCase& display : kDisplays) {
    CStandInDisplay standIn(display.area);
    for (const auto& type : kTypes) {
      // This is set before the sheet is built, so the sheet opens with this security type.
      m_config.GetSecurity().m_type = type.security;
      for (int page = 0; page < CSettingsDlg::kPageCount; ++page) {
        // Security type none checks every page, while key file and store check only page 2, so
        // each display builds kPageCount plus two sheets.
        if (type.security != 0 && page != 2) continue;
        auto* sheet = new CSettingsDlg(nullptr, m_config, page);
        const std::string name = std::string("settings_") + std::to_string(page) + "_" + type.name;
        Check(sheet, name, display);
        // Four tabs must be visible on every display, whatever the page or type.
        EXPECT_EQ(VisibleTabs(*sheet->GetSheet()).size(), 4u) << name << " at " << display.name;
        CSettingsSecurityDlg* security = sheet->GetSecurityPage();
        if (page == 2 && type.security == 0) {
          // A key file chosen after the sheet opened finds the room it needs.
          auto* types = static_cast<wxChoice*>(security->GetItem(IDC_SECURITY_TYPE));
          types->SetSelection(kSecurityKeyFile);
          // wxChoice::SetSelection sends no event, so the choice event is built and dispatched by
          // hand, as a tap would send it.
          wxCommandEvent choose(wxEVT_CHOICE, types->GetId());
          choose.SetEventObject(types);
          choose.SetInt(kSecurityKeyFile);
          types->ProcessWindowEvent(choose);
          Check(sheet, name + "_then_key_file", display);
        }
        // Given the skip above, this holds exactly for the sheets opened on page 2.
        if (type.security != 0 || page == 2) {
          // A key's name or a file's path needs room.
          const int least = 16 * security->GetCharWidth();
          for (int id : {IDC_KEY_STORE, IDC_OWN_KEY, IDC_SERVER_KEY})
            EXPECT_GE(security->GetItem(id)->GetSize().x, least) << name << " at " << display.name;
        }
        sheet->Destroy();
        KvTest::PumpFor(20);
      }
    }
  }
}

// For every display, the last column's row must scroll fully into the list's view.
TEST_F(DisplayPlacementTest, TheColumnsDialogShowsEveryColumnWhereThereIsRoomAndScrollsToThem) {
  CColumnsModel columns(QuoteColumns(), 1, {1, 3});
  for (const DisplayCase& display : kDisplays) {
    CStandInDisplay standIn(display.area);
    auto* dialog = new CColumnsDlg(nullptr, columns);
    dialog->Show();
    KvTest::PumpFor(100);
    wxListView* list = dialog->GetList();
    const int count = list->GetItemCount();
    // Only the 1280x800 display is 800 high, so only there must every row fit on one page.
    if (display.area.height >= 800) {
      EXPECT_GE(list->GetCountPerPage(), count) << display.name;
    }
    // The last column's row can be brought into the list's view.
    list->EnsureVisible(count - 1);
    // The pump lets the EnsureVisible scroll above take effect before the row's rectangle is read.
    KvTest::PumpFor(50);
    wxRect last;
    ASSERT_TRUE(list->GetItemRect(count - 1, last));
    EXPECT_LE(last.GetBottom(), list->GetClientSize().y - 1) << display.name;
    EXPECT_GE(last.y, 0) << display.name;
    dialog->Destroy();
    KvTest::PumpFor(20);
  }
}

TEST_F(DisplayPlacementTest, TheFileOpenDialogShowsNamesWholeWhereThereIsRoom) {
  // Three files with names of different lengths, in a keys folder under the temporary directory.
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
    // Walks the tree one path component at a time from the root item, expanding each level before
    // searching its children by text.
    for (const auto& part : std::filesystem::path(folder)) {
      // The leading root component of an absolute path is skipped, because the walk already starts
      // at the root item.
      if (part == "/") continue;
      tree->Expand(item);
      wxTreeItemIdValue cookie;
      wxTreeItemId child = tree->GetFirstChild(item, cookie);
      while (child.IsOk() && tree->GetItemText(child) != wxString(part.string())) child = tree->GetNextChild(item, cookie);
      ASSERT_TRUE(child.IsOk()) << part;
      item = child;
    }
    tree->SelectItem(item);
    KvTest::PumpFor(100);
    wxListCtrl* list = dialog->GetList();
    ASSERT_EQ(list->GetItemCount(), 3);
    for (long row = 0; row < list->GetItemCount(); ++row) {
      const int text = list->GetTextExtent(list->GetItemText(row)).x;
      // The name column must exceed each name's text width by more than 16 pixels, e.g. a
      // 150-pixel name needs a column of at least 167.
      EXPECT_GT(list->GetColumnWidth(FileOpen::kNameColumn), text + 16) << list->GetItemText(row) << display.name;
    }
    // There is room for the size and the date beside them.
    int total = 0;
    // The first three columns together must fit the client width, so the size and the date are
    // seen without horizontal scrolling.
    for (int column = 0; column < 3; ++column) total += list->GetColumnWidth(column);
    EXPECT_LE(total, list->GetClientSize().x) << display.name;
    KvTest::SaveScreenshot(dialog, std::string("fit_file_open_keys_") + display.name);
    dialog->Destroy();
    KvTest::PumpFor(20);
  }
}

namespace {

// Caption bar commands that do nothing, handed to the order entry view so it needs no other
// windows.
class CNoWindows : public ICaptionBarCommands {
 public:
  void ChooseInstrument() override {}
  void Previous() override {}
  void Next() override {}
  void CloseWindow() override {}
};

// The order form fills a frame placed as the terminal's frame is.
class OrderFormOnDisplay : public KvTest::TradingSession, public testing::WithParamInterface<DisplayCase> {
 protected:
  void SetUp() override {
    // Set before the frame is created and placed, so the placement sees this display.
    Platform::SetDisplayArea(GetParam().area);
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    PlaceFrameOnDisplay(*m_frame);
    m_client = new wxWindow(m_frame, wxID_ANY);
    m_frame->Show();
    KvTest::PumpFor(50);
    // The maker builds only order entry views and returns null for any other kind.
    m_maker.SetMake([this](EViewKind kind, COrderBookFeed*) -> std::unique_ptr<IWorkspaceView> {
      if (kind == EViewKind::kOrderEntry) return MakeOrderEntryView(m_controller, &m_windows);
      return nullptr;
    });
    const wxSize size = m_client->GetClientSize();
    // Connects with the client window's handle and passes its current client size as the
    // rectangle.
    ASSERT_TRUE(ConnectAndLoad(Platform::ToHwnd(m_client), RECT{0, 0, size.x, size.y}));
  }
  void TearDown() override {
    // The controller is shut down before the windows are destroyed, and the display area is then
    // reset to empty for the next parameter.
    m_controller.Shutdown();
    KvTest::DestroyAllTopLevels();
    Platform::SetDisplayArea(wxRect());
  }
  bool Pump(const std::function<bool()>& done) override {
    // Every poll first runs the controller's event processing, so its events are handled while the
    // test waits.
    return KvTest::PumpUntil([&] {
      m_controller.ProcessEvents(50);
      return done();
    });
  }

  CNoWindows m_windows;
  wxFrame* m_frame = nullptr;
  wxWindow* m_client = nullptr;
};

}  // namespace

TEST_P(OrderFormOnDisplay, FieldsAndKeysKeepSensibleSizesAndAllCanBeReached) {
  const DisplayCase& display = GetParam();
  EXPECT_TRUE(display.area.Contains(m_frame->GetScreenRect())) << display.name;
  auto* view = dynamic_cast<COrderEntryView*>(m_controller.OpenOrderEntry());
  ASSERT_NE(view, nullptr);
  CScrollingForm* window = view->GetWindow();
  // Fills the client area with the form's window, then the pump lets the layout settle.
  window->SetSize(m_client->GetClientSize());
  KvTest::PumpFor(100);
  const std::string where = std::string("order form at ") + display.name + ": ";
  ExpectReachable(*m_frame, where);
  // No wider than a quarter more than it needs: a field stays a field, a key a key.
  const int natural = window->GetNaturalSize().x;
  // Integer arithmetic: a natural width of 203 allows at most 203 * 5 / 4 = 253 pixels.
  EXPECT_LE(window->GetForm()->GetSize().x, natural * 5 / 4) << where;
  // Each keypad key may be at most four times as wide as it is high, e.g. 120 pixels for a key 30
  // high.
  for (int id = IDC_KEYPAD_FIRST; id <= IDC_KEYPAD_LAST; ++id) {
    wxWindow* key = window->GetItem(id);
    ASSERT_NE(key, nullptr) << id;
    // About a dialog button's proportions, not a bar.
    EXPECT_LE(key->GetSize().x, 4 * key->GetSize().y) << where << Describe(*key);
  }
  // The send button, below everything else on a short screen, is reached.
  const wxWindow* send = window->GetItem(IDC_OK);
  ASSERT_NE(send, nullptr);
  EXPECT_TRUE(send->IsShown());
  KvTest::SaveScreenScreenshot(m_frame, std::string("fit_order_form_") + display.name);

}

// Runs one instance per entry of kDisplays; the generator names each by width alone, Handheld
// below 800 and Desktop otherwise.
INSTANTIATE_TEST_SUITE_P(Displays, OrderFormOnDisplay, testing::ValuesIn(kDisplays),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                           return info.param.area.width < 800 ? std::string("Handheld") : std::string("Desktop");
                         });

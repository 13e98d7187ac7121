// Tab and Shift+Tab pressed as keys, through wx's and GTK's own handling, in
// every dialog, every settings page and the order form: the focus visits
// every control that takes it, a form's in its template's order, wraps round
// inside the window and is never lost.

#include "app/forms/KeyboardWalk.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/dialogs/ConnectionDlg.h"
#include "app/dialogs/FileOpenDlg.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/orders/Keypad.h"
#include "app/orders/OrderEntryView.h"
#include "app/res/Resource.h"
#include "app/settings/SettingsDlg.h"
#include "app/settings/SettingsModel.h"
#include "app/tables/ColumnsDlg.h"
#include "app/tables/FilterDlg.h"
#include "controller/ProgramConfig.h"
#include "platform/CodePage1251.h"
#include "platform/wx/WxWindows.h"
#include "tests/app/dialogs/ConnectionFakes.h"
#include "tests/app/orders/OrderEntryFakes.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::Describe;

class CSource : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override { markets = {{L"Акции", L"EQBR"}, {L"Фьючерсы", L"FUTS"}}; }
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    if (market == L"EQBR") instruments = {{L"Газпром", L"GAZP"}, {L"Сбербанк", L"SBER"}};
    if (market == L"FUTS") instruments = {{L"РТС-12.26", L"RIZ6"}};
  }
};

std::vector<KvDb2::CColumn> Columns() {
  std::vector<KvDb2::CColumn> columns;
  for (uint32_t i = 0; i < 4; ++i)
    columns.emplace_back(i, "N" + std::to_string(i), 5, "A" + std::to_string(i), 0,
                         Platform::WideToCp1251(L"Столбец " + std::to_wstring(i)), 0, true, 0, false, false);
  return columns;
}

std::string Name(const wxWindow* window) { return window == nullptr ? "nothing" : Describe(*window); }

// What the user can reach with the keys: every control shown on the screen,
// enabled and taking the focus from the keyboard (not the parts a control is
// made of).
void Reachable(wxWindow& window, std::set<wxWindow*>& found) {
  for (wxWindow* child : window.GetChildren()) {
    if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
    if (child->IsKindOf(wxCLASSINFO(wxControl))) {
      if (child->CanAcceptFocusFromKeyboard()) found.insert(child);
      if (!child->IsKindOf(wxCLASSINFO(wxBookCtrlBase))) continue;
    }
    Reachable(*child, found);
  }
}

// The stop that has the focus: the control itself, or the control whose
// inner window has it (a list's rows).
wxWindow* Stop(const std::set<wxWindow*>& stops) {
  for (wxWindow* window = wxWindow::FindFocus(); window != nullptr; window = window->GetParent())
    if (stops.count(window) != 0) return window;
  return nullptr;
}

// The control's index in its form's template, or -1 for one that is on no form.
int TemplateIndex(wxWindow* control) {
  for (wxWindow* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent())
    if (auto* form = dynamic_cast<CScrollingForm*>(parent)) {
      const auto& controls = form->GetControls();
      const auto at = std::find(controls.begin(), controls.end(), control);
      return at == controls.end() ? -1 : static_cast<int>(at - controls.begin());
    }
  return -1;
}

// Presses the key and waits for the focus to move off `from`; the stop it
// lands on, or null when it lands on none.
wxWindow* Press(wxUIActionSimulator& keys, int modifiers, const std::set<wxWindow*>& stops, wxWindow* from) {
  keys.Char(WXK_TAB, modifiers);
  KvTest::PumpUntil([&] { return Stop(stops) != nullptr && Stop(stops) != from; }, KvTest::kHungMs);
  return Stop(stops);
}

// Tab as many times as the window has stops, and once more, visits each stop
// once and comes back to the first; Shift+Tab walks the same way back.
void ExpectTabWalks(wxWindow& root, const std::string& where) {
  std::set<wxWindow*> stops;
  Reachable(root, stops);
  ASSERT_GE(stops.size(), 2u) << where;
  wxUIActionSimulator keys;
  wxWindow* first = Press(keys, wxMOD_NONE, stops, Stop(stops));
  ASSERT_NE(first, nullptr) << where << "Tab left " << Name(wxWindow::FindFocus());
  std::vector<wxWindow*> walk = {first};
  for (size_t i = 0; i < stops.size(); ++i) {
    wxWindow* next = Press(keys, wxMOD_NONE, stops, walk.back());
    ASSERT_NE(next, nullptr) << where << "Tab from " << Name(walk.back()) << " left " << Name(wxWindow::FindFocus());
    walk.push_back(next);
  }
  EXPECT_EQ(walk.back(), first) << where << "no wrap, at " << Name(walk.back());
  EXPECT_EQ(std::set<wxWindow*>(walk.begin(), walk.end()), stops) << where << "some control was not visited";
  // Inside a form the walk follows its template, but for the one wrap.
  int backwards = 0;
  for (size_t i = 1; i < walk.size(); ++i) {
    const int before = TemplateIndex(walk[i - 1]);
    const int after = TemplateIndex(walk[i]);
    if (before >= 0 && after >= 0 && walk[i - 1]->GetParent() == walk[i]->GetParent() && after < before)
      ++backwards;
  }
  EXPECT_LE(backwards, 1) << where << "not in the template's order";
  for (size_t i = walk.size() - 1; i > 0; --i) {
    wxWindow* back = Press(keys, wxMOD_SHIFT, stops, walk[i]);
    ASSERT_EQ(back, walk[i - 1]) << where << "Shift+Tab from " << Name(walk[i]) << " went to "
                                 << Name(wxWindow::FindFocus());
  }
}

class KeyboardWalkTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }

  void Check(wxDialog* dialog, const std::string& name) {
    dialog->Show();
    dialog->Raise();
    KvTest::PumpFor(100);
    ExpectTabWalks(*dialog, name + ": ");
    KvTest::SaveScreenshot(dialog, "walk_" + name);
    dialog->Destroy();
    KvTest::PumpFor(20);
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
};

}  // namespace

// (About shows its OK alone: nothing to walk.)
TEST_F(KeyboardWalkTest, TabWalksEveryDialogRoundAndBack) {
  KvTest::CFakeLoginStore store;
  KvTest::CFakeConnectionState state;
  CColumnsModel columns(Columns(), 1, {1, 3});
  CFilterModel filter({{L"Активна", "12"}, {L"Исполнена", "14"}}, {"14"});
  CSource source;
  CInstrumentPickerModel picker(source, {}, true);
  m_config.GetInstruments() = {{L"EQBR", {{L"SBER", L"Сбербанк"}}}};
  const struct {
    const char* name;
    std::function<wxDialog*()> make;
  } dialogs[] = {
      {"login", [&] { return new CConnectionDlg(nullptr, &store); }},
      {"file_open", [] { return new CFileOpenDlg(nullptr); }},
      {"columns", [&] { return new CColumnsDlg(nullptr, columns); }},
      {"filter", [&] { return new CFilterDlg(nullptr, filter); }},
      {"picker", [&] { return new CInstrumentPickerDlg(nullptr, picker); }},
      {"instruments", [&] { return new CInstrumentsDlg(nullptr, source, m_config); }},
  };
  for (const auto& dialog : dialogs) Check(dialog.make(), dialog.name);
}

TEST_F(KeyboardWalkTest, TabWalksEverySettingsPageWithEachProxyAndSecurityType) {
  const struct {
    const char* name;
    int page;
    int32_t proxy;
    int32_t auth;
    int32_t security;
  } pages[] = {
      {"connection", 0, 0, 0, 0},
      {"proxy_none", 1, 0, 0, 0},
      {"proxy_socks4", 1, 1, 0, 0},
      {"proxy_socks5_auth", 1, 2, 1, 0},
      {"proxy_https_auth", 1, 3, 1, 0},
      {"security_none", 2, 0, 0, 0},
      {"security_key_file", 2, 0, 0, kSecurityKeyFile},
      {"security_store", 2, 0, 0, kSecurityStore},
      {"general", 3, 0, 0, 0},
  };
  for (const auto& page : pages) {
    m_config.GetProxy().m_type = page.proxy;
    m_config.GetProxy().m_auth = page.auth;
    m_config.GetSecurity().m_type = page.security;
    Check(new CSettingsDlg(nullptr, m_config, page.page), std::string("settings_") + page.name);
  }
}

// The order form lies in the frame, as the workspace places it.
TEST_F(KeyboardWalkTest, TabWalksTheOrderFormInsideItAndTypesIntoTheNextField) {
  KvTest::CFakeOrderEntryHost host;
  for (const KvTest::DisplayCase& display : {KvTest::kDisplays[0], KvTest::kDisplays[2]}) {
    const std::string where = std::string("order form at ") + display.name + ": ";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    frame->SetClientSize(display.area.width, std::min(display.area.height, 640));
    frame->Show();
    // A window beside the form in the frame, as the caption bar is.
    new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(80, 24));
    const wxSize size = frame->GetClientSize();
    auto view = std::make_unique<COrderEntryView>(host, nullptr);
    view->Create(nullptr, Platform::ToHwnd(frame), RECT{0, 30, size.x, size.y});
    KvTest::PumpFor(100);

    auto* price = static_cast<wxTextCtrl*>(view->GetWindow()->GetItem(IDC_ORDER_PRICE));
    auto* quantity = static_cast<wxTextCtrl*>(view->GetWindow()->GetItem(IDC_ORDER_QUANTITY));
    quantity->ChangeValue("");
    wxUIActionSimulator user;
    user.MouseMove(price->GetScreenPosition() + wxPoint(price->GetSize().x / 2, price->GetSize().y / 2));
    KvTest::PumpFor(50);
    user.MouseClick();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == price; })) << where;
    user.Char(WXK_TAB);
    EXPECT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == quantity; }))
        << where << Name(wxWindow::FindFocus());
    user.Text("7");
    EXPECT_TRUE(KvTest::PumpUntil([&] { return quantity->GetValue() == "7"; })) << where;
    user.Char(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == price; }))
        << where << Name(wxWindow::FindFocus());

    ExpectTabWalks(*view->GetWindow(), where);
    KvTest::SaveScreenshot(view->GetWindow(), std::string("walk_order_form_") + display.name);
    view.reset();
    KvTest::DestroyAllTopLevels();
  }
}

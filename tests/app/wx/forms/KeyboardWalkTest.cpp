// Tab and Shift+Tab pressed as keys, through wx's and GTK's own handling, in
// every dialog, every settings page and the order form: the focus visits
// every control that takes it, a form's in its template's order, wraps round
// inside the window and is never lost; where a form scrolls, each control
// the focus reaches comes wholly into view.

#include "app/forms/KeyboardWalk.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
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
#include "platform/wx/ListBoxCursor.h"
#include "platform/wx/WxWindows.h"
#include "tests/app/dialogs/ConnectionFakes.h"
#include "tests/app/orders/OrderEntryFakes.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/forms/FormCases.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::Describe;

std::string Name(const wxWindow* window) { return window == nullptr ? "nothing" : Describe(*window); }

// What the user can reach with the keys: every control shown on the screen,
// enabled and taking the focus from the keyboard (not the parts a control is
// made of).
void Reachable(wxWindow& window, std::set<wxWindow*>& found) {
  auto* form = dynamic_cast<CScrollingForm*>(&window);
  for (wxWindow* child : window.GetChildren()) {
    if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
    // The form's own scroll bar follows the focus; it is not one of its fields.
    if (form != nullptr && child == form->GetScrollBar()) continue;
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

// The form the control lies on, or null.
CScrollingForm* FormOf(wxWindow* control) {
  for (wxWindow* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent())
    if (auto* form = dynamic_cast<CScrollingForm*>(parent)) return form;
  return nullptr;
}

// The control's place in a window holding it, as wx has placed them: the
// screen shows a move only once GTK has laid the windows out again.
wxRect RectIn(const wxWindow& control, const wxWindow& ancestor) {
  wxRect rect(control.GetPosition(), control.GetSize());
  for (const wxWindow* parent = control.GetParent(); parent != nullptr && parent != &ancestor;
       parent = parent->GetParent())
    rect.Offset(parent->GetPosition());
  return rect;
}

// The control with the focus lies wholly in its form's view (one taller than
// the view fills it from its top), and the scroll bar shows where the form is.
void ExpectInView(wxWindow* control, const std::string& where) {
  CScrollingForm* form = control == nullptr ? nullptr : FormOf(control);
  if (form == nullptr) return;
  const wxWindow& viewport = *form->GetViewport();
  const wxRect view(wxPoint(0, 0), viewport.GetClientSize());
  const wxRect rect = RectIn(*control, viewport);
  if (rect.height <= view.height) {
    EXPECT_TRUE(view.Contains(rect)) << where << Describe(*control) << " at " << rect.y << " out of a view "
                                     << view.height << " high";
  } else {
    EXPECT_TRUE(rect.y >= 0 && rect.GetBottom() >= view.GetBottom()) << where << Describe(*control) << " at "
                                                                     << rect.y;
  }
  if (form->GetScrollBar()->IsShown()) {
    EXPECT_EQ(form->GetScrollBar()->GetThumbPosition(), form->GetScroll().GetPosition()) << where;
  }
}

// Presses the key and waits for the focus to move off `from`; the stop it
// lands on, or null when it lands on none. The stop must then be in view;
// `scrolled` is set once a form has had to scroll for it.
wxWindow* Press(wxUIActionSimulator& keys, int modifiers, const std::set<wxWindow*>& stops, wxWindow* from,
                const std::string& where, bool& scrolled) {
  keys.Char(WXK_TAB, modifiers);
  KvTest::PumpUntil([&] { return Stop(stops) != nullptr && Stop(stops) != from; }, KvTest::kMustHappenMs);
  wxWindow* to = Stop(stops);
  ExpectInView(to, where + (modifiers == wxMOD_SHIFT ? "Shift+Tab" : "Tab") + " from " + Name(from) + ": ");
  if (to != nullptr)
    if (CScrollingForm* form = FormOf(to); form != nullptr && form->GetScroll().GetOffset() != 0) scrolled = true;
  return to;
}

// Tab as many times as the window has stops, and once more, visits each stop
// once and comes back to the first; Shift+Tab walks the same way back.
// `scrolled` is set when a form had to scroll on the way. A key that moves
// the focus nowhere fails fatally: the windows after it would only wait.
void ExpectTabWalks(wxWindow& root, const std::string& where, bool& scrolled) {
  std::set<wxWindow*> stops;
  Reachable(root, stops);
  ASSERT_GE(stops.size(), 2u) << where;
  wxUIActionSimulator keys;
  wxWindow* first = Press(keys, wxMOD_NONE, stops, Stop(stops), where, scrolled);
  ASSERT_NE(first, nullptr) << where << "Tab left " << Name(wxWindow::FindFocus());
  std::vector<wxWindow*> walk = {first};
  for (size_t i = 0; i < stops.size(); ++i) {
    wxWindow* next = Press(keys, wxMOD_NONE, stops, walk.back(), where, scrolled);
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
    wxWindow* back = Press(keys, wxMOD_SHIFT, stops, walk[i], where, scrolled);
    ASSERT_EQ(back, walk[i - 1]) << where << "Shift+Tab from " << Name(walk[i]) << " went to "
                                 << Name(wxWindow::FindFocus());
  }
}

class KeyboardWalkTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }

  // True when its form had to scroll for a control.
  bool Check(wxDialog* dialog, const std::string& name) {
    dialog->Show();
    dialog->Raise();
    // The first Tab goes to the window with the keyboard.
    EXPECT_TRUE(KvTest::PumpUntil([&] { return dialog->IsActive(); })) << name << ": never active";
    EXPECT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << name << ": never laid out";
    bool scrolled = false;
    ExpectTabWalks(*dialog, name + ": ", scrolled);
    KvTest::SaveScreenshot(dialog, "walk_" + name);
    EXPECT_TRUE(KvTest::DestroyTopLevel(dialog));
    return scrolled;
  }

  // The order form in a frame with a client area of the size, below a window
  // that stands for its caption bar, as the workspace places it.
  std::unique_ptr<COrderEntryView> OpenOrderForm(const wxSize& client) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    frame->SetClientSize(client);
    frame->Show();
    new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(80, 24));
    const wxSize size = frame->GetClientSize();
    auto view = std::make_unique<COrderEntryView>(m_host, nullptr);
    view->Create(nullptr, Platform::ToHwnd(frame), RECT{0, 30, size.x, size.y});
    EXPECT_TRUE(KvTest::PumpUntilLaidOut(*frame)) << "the order form is never laid out";
    return view;
  }

  struct DialogCase {
    const char* name;
    std::function<wxDialog*()> make;
  };
  std::vector<DialogCase> Dialogs() {
    m_config.GetInstruments() = {{L"EQBR", {{L"SBER", L"Сбербанк"}}}};
    return {
        {"login", [this] { return new CConnectionDlg(nullptr, &m_store); }},
        {"file_open", [] { return new CFileOpenDlg(nullptr); }},
        {"columns", [this] { return new CColumnsDlg(nullptr, m_columns); }},
        {"filter", [this] { return new CFilterDlg(nullptr, m_filter); }},
        {"picker", [this] { return new CInstrumentPickerDlg(nullptr, m_picker); }},
        {"instruments", [this] { return new CInstrumentsDlg(nullptr, m_source, m_config); }},
    };
  }

  wxDialog* Settings(const KvTest::SettingsPageCase& page) {
    m_config.GetProxy().m_type = page.proxy;
    m_config.GetProxy().m_auth = page.auth;
    m_config.GetSecurity().m_type = page.security;
    return new CSettingsDlg(nullptr, m_config, page.page);
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
  KvTest::CFakeLoginStore m_store;
  CColumnsModel m_columns{KvTest::FourColumns(), 1, {1, 3}};
  CFilterModel m_filter{{{L"Активна", "12"}, {L"Исполнена", "14"}}, {"14"}};
  KvTest::CTwoMarkets m_source;
  CInstrumentPickerModel m_picker{m_source, {}, true};
  KvTest::CFakeOrderEntryHost m_host;
};

}  // namespace

// (About shows its OK alone: nothing to walk.)
TEST_F(KeyboardWalkTest, TabWalksEveryDialogRoundAndBack) {
  for (const auto& dialog : Dialogs()) ASSERT_NO_FATAL_FAILURE(Check(dialog.make(), dialog.name));
}

TEST_F(KeyboardWalkTest, TabWalksEverySettingsPageWithEachProxyAndSecurityType) {
  for (const auto& page : KvTest::kSettingsPages)
    ASSERT_NO_FATAL_FAILURE(Check(Settings(page), std::string("settings_") + page.name));
}

// The settings sheet's pages by keyboard: Ctrl+Tab and Ctrl+PageDown turn to
// the next page, Ctrl+Shift+Tab and Ctrl+PageUp to the previous, round at the
// ends, from a field on any page and from the tabs and buttons beside them;
// the focus goes to the new page's first control. Tab still walks.
TEST_F(KeyboardWalkTest, CtrlTabAndCtrlPageKeysTurnTheSettingsPagesFromAnyControl) {
  m_config.GetSecurity().m_type = kSecurityKeyFile;
  auto* sheet = new CSettingsDlg(nullptr, m_config);
  wxNotebook* tabs = sheet->GetSheet();
  auto page = [&](int index) { return static_cast<CScrollingForm*>(tabs->GetPage(index)); };
  // Each page's first control, and the field a key is pressed in.
  const int firstIds[CSettingsDlg::kPageCount] = {IDC_ADDRESS, IDC_PROXY_TYPE, IDC_SECURITY_TYPE, IDC_ROTATION};
  const int fieldIds[CSettingsDlg::kPageCount] = {IDC_PORT, IDC_PORT, IDC_OWN_KEY, IDC_ROTATION};
  struct KeyCase {
    const char* name;
    int key;
    int modifiers;
    int step;
  };
  const KeyCase keys[] = {{"Ctrl+Tab", WXK_TAB, wxMOD_CONTROL, 1},
                          {"Ctrl+Shift+Tab", WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT, -1},
                          {"Ctrl+PageDown", WXK_PAGEDOWN, wxMOD_CONTROL, 1},
                          {"Ctrl+PageUp", WXK_PAGEUP, wxMOD_CONTROL, -1}};
  sheet->Show();
  sheet->Raise();
  // The first key goes to the window with the keyboard.
  ASSERT_TRUE(KvTest::PumpUntil([&] { return sheet->IsActive(); })) << "the sheet is never active";
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the sheet is never laid out";
  wxUIActionSimulator user;
  std::set<wxWindow*> stops;
  Reachable(*sheet, stops);
  // Presses the key with the focus on `from` (shown on the page `at`) and
  // expects the page `at` + step with the focus on its first control. Fatal:
  // where one key does not turn the page, the cases after it would only wait.
  auto expectTurn = [&](const KeyCase& key, int at, wxWindow* from, const std::string& where) {
    tabs->ChangeSelection(at);
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << where << ": page " << at << " is never laid out";
    Reachable(*sheet, stops);
    from->SetFocus();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return Stop(stops) == from; })) << where << " " << Name(from);
    const int expected = (at + key.step + CSettingsDlg::kPageCount) % CSettingsDlg::kPageCount;
    wxWindow* first = page(expected)->GetItem(firstIds[expected]);
    user.Char(key.key, key.modifiers);
    std::set<wxWindow*> shown;
    ASSERT_TRUE(KvTest::PumpUntil([&] {
      shown.clear();
      Reachable(*sheet, shown);
      return tabs->GetSelection() == expected && Stop(shown) == first;
    }, KvTest::kMustHappenMs))
        << where << ": " << key.name << " from page " << at << " left page " << tabs->GetSelection()
        << " and the focus on " << Name(Stop(shown));
    // Nothing moves after it: a second turn or a walk of the toolkit's own
    // would be queued, and has run once the events are quiet.
    EXPECT_TRUE(KvTest::PumpUntilQuiet()) << where;
    EXPECT_EQ(tabs->GetSelection(), expected) << where << ": " << key.name;
    EXPECT_EQ(Stop(shown), first) << where << ": " << key.name;
  };
  for (const KeyCase& key : keys) {
    for (int at = 0; at < CSettingsDlg::kPageCount; ++at)
      ASSERT_NO_FATAL_FAILURE(expectTurn(key, at, page(at)->GetItem(fieldIds[at]), "a field"));
    ASSERT_NO_FATAL_FAILURE(expectTurn(key, 0, tabs, "the tabs"));
    ASSERT_NO_FATAL_FAILURE(expectTurn(key, 3, sheet->FindWindow(wxID_CANCEL), "Cancel"));
  }
  // Tab still walks the page's controls, and Ctrl with another key does nothing here.
  tabs->ChangeSelection(0);
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the first page is never laid out";
  Reachable(*sheet, stops);
  wxWindow* port = page(0)->GetItem(IDC_PORT);
  page(0)->GetItem(IDC_ADDRESS)->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return Stop(stops) == page(0)->GetItem(IDC_ADDRESS); }));
  user.Char(WXK_TAB);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return Stop(stops) == port; })) << Name(Stop(stops));
  user.Char(WXK_TAB, wxMOD_SHIFT);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return Stop(stops) == page(0)->GetItem(IDC_ADDRESS); }))
      << Name(Stop(stops));
  EXPECT_EQ(tabs->GetSelection(), 0);
  KvTest::SaveScreenshot(sheet, "settings_pages_by_keys");
  sheet->Destroy();
}

// A check list of a dialog, whichever kind: its highlighted row (-1: none),
// whether that row is in view, and its ticked or chosen rows.
struct CCheckListState {
  long count = 0;
  long highlighted = -1;
  bool inView = false;
  std::vector<long> ticked;
  bool operator==(const CCheckListState&) const = default;
};

void PrintTo(const CCheckListState& state, std::ostream* out) {
  *out << "row " << state.highlighted << " of " << state.count << (state.inView ? " in view" : " out of view")
       << ", ticked:";
  for (long row : state.ticked) *out << " " << row;
}

// The dialog's check lists: report lists with check boxes and list boxes of
// rows chosen each on its own.
std::vector<wxWindow*> CheckLists(CDialogBase& dialog) {
  std::vector<wxWindow*> lists;
  for (wxWindow* control : dialog.GetBody()->GetControls()) {
    if (auto* view = dynamic_cast<wxListView*>(control); view != nullptr && view->HasCheckBoxes())
      lists.push_back(view);
    if (auto* box = dynamic_cast<wxListBox*>(control); box != nullptr && box->HasMultipleSelection())
      lists.push_back(box);
  }
  return lists;
}

CCheckListState StateOf(wxWindow& list) {
  CCheckListState state;
  long top = 0;
  long page = 0;
  if (auto* view = dynamic_cast<wxListView*>(&list)) {
    state.count = view->GetItemCount();
    state.highlighted = view->GetFocusedItem();
    top = view->GetTopItem();
    page = view->GetCountPerPage();
    for (long i = 0; i < view->GetItemCount(); ++i)
      if (view->IsItemChecked(i)) state.ticked.push_back(i);
  } else if (auto* box = dynamic_cast<wxListBox*>(&list)) {
    state.count = box->GetCount();
    state.highlighted = Platform::GetListBoxCursor(*box);
    top = box->GetTopItem();
    page = box->GetCountPerPage();
    for (unsigned i = 0; i < box->GetCount(); ++i)
      if (box->IsSelected(static_cast<int>(i))) state.ticked.push_back(i);
  }
  state.inView = state.highlighted >= top && state.highlighted < top + std::max(page, 1L);
  return state;
}

// Every check list, on a desktop and a handheld: its dialog opens with the
// keys in it on a highlighted row in view; Tab leaves it and Shift+Tab comes
// back to the same row; Down walks one row on (none past the last) and
// leaves the ticks alone.
TEST_F(KeyboardWalkTest, EveryCheckListTakesTheKeysOnAHighlightedRow) {
  size_t checked = 0;
  for (const KvTest::DisplayCase& display : {KvTest::kDisplays[2], KvTest::kDisplays[3]}) {
    KvTest::CStandInDisplay standIn(display.area);
    for (const auto& c : Dialogs()) {
      auto* dialog = dynamic_cast<CDialogBase*>(c.make());
      ASSERT_NE(dialog, nullptr) << c.name;
      const std::vector<wxWindow*> lists = CheckLists(*dialog);
      const std::string where = std::string(c.name) + " at " + display.name + ": ";
      if (lists.empty()) {
        dialog->Destroy();
        continue;
      }
      ++checked;
      wxWindow& list = *lists.front();
      auto inList = [&] { return wxWindow::FindFocus() == &list || list.IsDescendant(wxWindow::FindFocus()); };
      dialog->Show();
      dialog->Raise();
      EXPECT_TRUE(KvTest::PumpUntil(inList, KvTest::kHungMs)) << where << "opened with the keys in "
                                                               << Name(wxWindow::FindFocus());
      EXPECT_TRUE(KvTest::PumpUntil([&] { return StateOf(list).highlighted >= 0; }, KvTest::kHungMs)) << where;
      const CCheckListState opened = StateOf(list);
      EXPECT_TRUE(opened.inView) << where << "row " << opened.highlighted << " out of view";
      wxUIActionSimulator keys;
      keys.Char(WXK_TAB);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return !inList(); }, KvTest::kHungMs)) << where;
      keys.Char(WXK_TAB, wxMOD_SHIFT);
      EXPECT_TRUE(KvTest::PumpUntil(inList, KvTest::kHungMs)) << where << "Shift+Tab went to "
                                                               << Name(wxWindow::FindFocus());
      EXPECT_TRUE(KvTest::PumpUntil([&] { return StateOf(list) == opened; }, KvTest::kHungMs))
          << where << "back on row " << StateOf(list).highlighted << ", not " << opened.highlighted;
      keys.Char(WXK_DOWN);
      CCheckListState down = opened;
      down.highlighted = std::min(opened.highlighted + 1, opened.count - 1);
      EXPECT_TRUE(KvTest::PumpUntil([&] { return StateOf(list) == down; }, KvTest::kHungMs))
          << where << "Down went to row " << StateOf(list).highlighted << " with " << StateOf(list).ticked.size()
          << " ticked, from row " << opened.highlighted << " with " << opened.ticked.size();
      KvTest::SaveScreenshot(dialog, std::string("check_list_") + c.name + "_" + display.name);
      EXPECT_TRUE(KvTest::DestroyTopLevel(dialog));
    }
  }
  EXPECT_EQ(checked, 8u) << "the columns, filter, picker and instruments dialogs, twice";
}

// On a handheld's screen and a phone's, turned on their sides, the forms
// taller than the screen scroll: Tab and Shift+Tab bring each control they
// reach wholly into view, and the scroll bar follows.
class KeyboardWalkOnDisplay : public KeyboardWalkTest, public testing::WithParamInterface<KvTest::DisplayCase> {
 protected:
  KvTest::CStandInDisplay m_standIn{GetParam().area};
};

TEST_P(KeyboardWalkOnDisplay, TabBringsEachControlIntoViewWhereTheFormScrolls) {
  const std::string display = GetParam().name;
  bool scrolled = false;
  for (const auto& dialog : Dialogs())
    ASSERT_NO_FATAL_FAILURE(scrolled = Check(dialog.make(), std::string(dialog.name) + "_" + display) || scrolled);
  for (const auto& page : KvTest::kSettingsPages)
    ASSERT_NO_FATAL_FAILURE(
        scrolled = Check(Settings(page), std::string("settings_") + page.name + "_" + display) || scrolled);
  // Else the display fits every form and nothing here was tried.
  EXPECT_TRUE(scrolled) << display;
}

const KvTest::DisplayCase kTurnedDisplays[] = {{"320x240", wxRect(0, 0, 320, 240)},
                                               {"640x360", wxRect(0, 0, 640, 360)}};

INSTANTIATE_TEST_SUITE_P(Turned, KeyboardWalkOnDisplay, testing::ValuesIn(kTurnedDisplays),
                         [](const testing::TestParamInfo<KvTest::DisplayCase>& info) {
                           return info.param.area.width < 480 ? std::string("Handheld") : std::string("Phone");
                         });

// The order form lies in the frame, as the workspace places it.
TEST_F(KeyboardWalkTest, TabWalksTheOrderFormInsideItAndTypesIntoTheNextField) {
  for (const KvTest::DisplayCase& display : {KvTest::kDisplays[0], KvTest::kDisplays[2]}) {
    const std::string where = std::string("order form at ") + display.name + ": ";
    auto view = OpenOrderForm(wxSize(display.area.width, std::min(display.area.height, 640)));

    auto* price = static_cast<wxTextCtrl*>(view->GetWindow()->GetItem(IDC_ORDER_PRICE));
    auto* quantity = static_cast<wxTextCtrl*>(view->GetWindow()->GetItem(IDC_ORDER_QUANTITY));
    quantity->ChangeValue("");
    wxUIActionSimulator user;
    ASSERT_TRUE(KvTest::MovePointerTo(
        user, price->GetScreenPosition() + wxPoint(price->GetSize().x / 2, price->GetSize().y / 2)))
        << where;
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

    bool scrolled = false;
    ASSERT_NO_FATAL_FAILURE(ExpectTabWalks(*view->GetWindow(), where, scrolled));
    KvTest::SaveScreenshot(view->GetWindow(), std::string("walk_order_form_") + display.name);
    view.reset();
    KvTest::DestroyAllTopLevels();
  }
}

// The order form on a handheld standing and on a phone turned is taller than
// its place and scrolls: Tab and Shift+Tab bring each control wholly into
// view, and so does a click on a field half out of it.
TEST_F(KeyboardWalkTest, TabAndAClickBringTheOrderFormsControlsIntoView) {
  for (const wxSize client : {wxSize(240, 320), wxSize(640, 360)}) {
    const std::string where = "order form in " + std::to_string(client.x) + "x" + std::to_string(client.y) + ": ";
    auto view = OpenOrderForm(client);
    CScrollingForm& form = *view->GetWindow();
    const int height = form.GetViewport()->GetClientSize().y;
    ASSERT_GT(form.GetForm()->GetSize().y, height) << where << "the form fits";
    // The walk starts inside the form, as after a tap on its first control.
    KeyboardWalk::Order(form).front()->SetFocus();
    bool scrolled = false;
    ASSERT_NO_FATAL_FAILURE(ExpectTabWalks(form, where, scrolled));
    EXPECT_TRUE(scrolled) << where;

    // The quantity cut by the view's bottom edge, and the focus elsewhere.
    auto* quantity = static_cast<wxTextCtrl*>(form.GetItem(IDC_ORDER_QUANTITY));
    auto top = [&] { return RectIn(*quantity, *form.GetViewport()).y; };
    int position = 0;
    for (; position <= form.GetScroll().GetRange(); ++position) {
      form.OnVScroll(SB_THUMBTRACK, position);
      if (top() < height - 8 && top() + quantity->GetSize().y > height) break;
    }
    ASSERT_LE(position, form.GetScroll().GetRange()) << where << "the quantity is never cut";
    ASSERT_NE(wxWindow::FindFocus(), quantity) << where;
    // The screen shows the scrolled form once GTK has laid it out there.
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*wxGetTopLevelParent(&form))) << where << "never laid out scrolled";
    wxUIActionSimulator user;
    const wxPoint visible(quantity->GetSize().x / 2, (height - top()) / 2);
    ASSERT_TRUE(KvTest::MovePointerTo(user, quantity->GetScreenPosition() + visible)) << where;
    user.MouseClick();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == quantity; })) << where;
    ExpectInView(quantity, where + "clicked: ");
    EXPECT_TRUE(KvTest::PumpUntilLaidOut(*wxGetTopLevelParent(&form))) << where << "never laid out clicked";
    KvTest::SaveScreenshot(&form, "walk_order_form_scrolled_" + std::to_string(client.x));
    view.reset();
    KvTest::DestroyAllTopLevels();
  }
}

#include "app/forms/DialogBase.h"

#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "app/dialogs/AboutDlg.h"
#include "app/tables/ColumnsDlg.h"
#include "app/dialogs/ConnectionDlg.h"
#include "app/dialogs/FileOpenDlg.h"
#include "app/tables/FilterDlg.h"
#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/settings/SettingsDlg.h"
#include "app/res/Resource.h"
#include "platform/wx/LeastSize.h"
#include "tests/app/dialogs/ConnectionFakes.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

class DialogBaseTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  // The control's top edge within the viewport (negative: scrolled above it).
  static int TopInViewport(CDialogBase& dialog, int id) {
    return dialog.GetItem(id)->GetPosition().y + dialog.GetForm()->GetPosition().y;
  }
};

TEST_F(DialogBaseTest, LandscapeScrollsTheFormUntilItsBottomShowsAndPortraitPutsItBack) {
  auto* dialog = new CDialogBase(IDD_SETTINGS_CONNECTION, nullptr);
  dialog->Show();
  dialog->SetClientSize(300, 600);
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << "the dialog is never laid out at 300x600";
  EXPECT_FALSE(dialog->GetScroll().IsOn());
  EXPECT_FALSE(dialog->GetScrollBar()->IsShown());
  const int topOfAddress = TopInViewport(*dialog, IDC_ADDRESS);

  dialog->SetClientSize(500, 120);
  EXPECT_TRUE(KvTest::PumpUntil([&] {
    return dialog->GetScroll().IsOn() && dialog->GetScrollBar()->IsShown() &&
           dialog->GetScrollBar()->GetSize().x > 0;
  }));
  EXPECT_EQ(TopInViewport(*dialog, IDC_ADDRESS), topOfAddress);

  dialog->OnVScroll(SB_BOTTOM, 0);
  EXPECT_EQ(dialog->GetScroll().GetPosition(), 100);
  EXPECT_EQ(dialog->GetScrollBar()->GetThumbPosition(), 100);
  wxWindow* last = dialog->GetItem(IDC_SAVE_PASSWORD);
  const int bottom = TopInViewport(*dialog, IDC_SAVE_PASSWORD) + last->GetSize().y;
  EXPECT_LE(bottom, dialog->GetViewport()->GetClientSize().y);
  EXPECT_GT(bottom, dialog->GetViewport()->GetClientSize().y - 20);
  KvTest::SaveScreenshot(dialog, "dialog_base_landscape_bottom");

  // Every control moves with the form that carries it.
  const wxPoint before = dialog->GetForm()->GetPosition();
  dialog->ScrollChildren(3, -5);
  EXPECT_EQ(dialog->GetForm()->GetPosition(), before + wxPoint(3, -5));
  dialog->ScrollChildren(-3, 5);

  dialog->SetClientSize(300, 600);
  KvTest::PumpUntil([&] { return !dialog->GetScroll().IsOn(); });
  EXPECT_FALSE(dialog->GetScrollBar()->IsShown());
  EXPECT_EQ(TopInViewport(*dialog, IDC_ADDRESS), topOfAddress);
}

// The scroll bar's requests, as wx reports them, move the landscape form: its
// controls go up by the position's share of the part that does not fit.
TEST_F(DialogBaseTest, TheScrollBarsRequestsMoveTheLandscapeForm) {
  auto* dialog = new CDialogBase(IDD_SETTINGS_CONNECTION, nullptr);
  dialog->Show();
  dialog->SetClientSize(500, 120);
  ASSERT_TRUE(KvTest::PumpUntil([&] {
    return dialog->GetScroll().IsOn() && dialog->GetScrollBar()->IsShown() &&
           dialog->GetScrollBar()->GetSize().x > 0;
  }));
  wxScrollBar& bar = *dialog->GetScrollBar();
  const int overflow = dialog->GetForm()->GetBestSize().y - dialog->GetViewport()->GetClientSize().y;
  ASSERT_GT(overflow, 0);
  const int range = dialog->GetScroll().GetRange();
  const int page = dialog->GetScroll().GetPage();
  ASSERT_EQ(range, 100);
  ASSERT_EQ(page, 25);
  const struct {
    wxEventType type;
    int thumb;
    int position;
  } steps[] = {
      {wxEVT_SCROLL_LINEDOWN, 0, 1},        {wxEVT_SCROLL_PAGEDOWN, 0, 26},       {wxEVT_SCROLL_LINEUP, 0, 25},
      {wxEVT_SCROLL_THUMBTRACK, 60, 60},    {wxEVT_SCROLL_THUMBTRACK, 70, 70},    {wxEVT_SCROLL_THUMBRELEASE, 70, 70},
      {wxEVT_SCROLL_PAGEUP, 0, 45},         {wxEVT_SCROLL_BOTTOM, 0, 100},        {wxEVT_SCROLL_LINEUP, 0, 99},
      {wxEVT_SCROLL_TOP, 0, 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    KvTest::SendScroll(bar, steps[i].type, steps[i].thumb);
      EXPECT_EQ(dialog->GetScroll().GetPosition(), steps[i].position) << i;
    EXPECT_EQ(bar.GetThumbPosition(), steps[i].position) << i;
    EXPECT_EQ(dialog->GetForm()->GetPosition().y, -(steps[i].position * overflow / range)) << i;
  }
}

TEST_F(DialogBaseTest, LandscapeFormThatFitsShowsNoScrollBar) {
  auto* dialog = new CDialogBase(IDD_PROGRESS, nullptr);
  dialog->Show();
  dialog->SetClientSize(600, 400);
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << "the dialog is never laid out at 600x400";
  EXPECT_TRUE(dialog->GetScroll().IsOn());
  EXPECT_FALSE(dialog->GetScrollBar()->IsShown());
}

TEST_F(DialogBaseTest, RelayoutMovesControlsToTheOtherTemplateAndReportsUnnamedOnes) {
  auto* dialog = new CDialogBase(IDD_ABOUTBOX, nullptr);
  dialog->Show();
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << "the dialog is never laid out";
  wxWindow* icon = dialog->GetItem(IDC_ABOUT_ICON);
  wxWindow* version = dialog->GetItem(IDC_ABOUT_VERSION);
  EXPECT_GT(version->GetPosition().y, icon->GetPosition().y + icon->GetSize().y - 1);
  EXPECT_FALSE(dialog->RelayoutFromTemplate(IDD_ABOUTBOX_WIDE));
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*dialog)) << "the dialog is never laid out again";
  // Side by side now: the version stands right of the icon, on its line.
  EXPECT_GT(version->GetPosition().x, icon->GetPosition().x + icon->GetSize().x - 1);
  EXPECT_LT(version->GetPosition().y, icon->GetPosition().y + icon->GetSize().y);
  EXPECT_EQ(dialog->GetItem(IDC_ABOUT_VERSION), version);
  EXPECT_FALSE(dialog->RelayoutFromTemplate(IDD_ABOUTBOX));
  EXPECT_FALSE(dialog->RelayoutFromTemplate(IDD_PROGRESS));
}

class CNoInstruments : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override { markets = {{L"Акции", L"EQBR"}}; }
  void GetInstruments(const std::wstring&, CInstrumentList& instruments) override { instruments.clear(); }
};

// Every dialog of the terminal, as its command makes it, with the text its
// Cancel button must read: the platform's own in the interface's language,
// the template's where it gives one (the progress dialog's is English there).
class EveryDialog : public testing::Test {
 protected:
  struct DialogCase {
    const char* name;
    std::function<wxDialog*()> make;
    const wchar_t* cancelLabel;  // null: the dialog shows no Cancel button
  };
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  std::vector<DialogCase> Cases() {
    return {
        {"about", [] { return new CAboutDlg(nullptr); }, nullptr},
        {"login", [this] { return new CConnectionDlg(nullptr, &m_login); }, L"Отмена"},
        {"progress", [this] { return new CProgressDlg(nullptr, &m_connection, 20); }, L"Cancel"},
        {"settings", [this] { return new CSettingsDlg(nullptr, m_config); }, L"Отмена"},
        {"file_open", [] { return new CFileOpenDlg(nullptr); }, nullptr},
        {"columns", [this] { return new CColumnsDlg(nullptr, m_columns); }, L"Отмена"},
        {"filter", [this] { return new CFilterDlg(nullptr, m_filter); }, L"Отмена"},
        {"picker", [this] { return new CInstrumentPickerDlg(nullptr, m_picker); }, L"Отмена"},
        {"instruments", [this] { return new CInstrumentsDlg(nullptr, m_source, m_config); }, L"Отмена"},
    };
  }
  // The innermost control of the dialog's first branch: a key pressed there
  // reaches the dialog as a key pressed in a field does.
  static wxWindow* Innermost(wxWindow* window) {
    while (!window->GetChildren().empty()) window = window->GetChildren().front();
    return window;
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
  KvTest::CFakeLoginStore m_login;
  KvTest::CFakeConnectionState m_connection;
  CColumnsModel m_columns{{}, 0, {}};
  CFilterModel m_filter{{{L"Активна", "12"}}, {}};
  CNoInstruments m_source;
  CInstrumentPickerModel m_picker{m_source, {}, false};
};

TEST_F(EveryDialog, EscapeEndsItAsItsCancelWould) {
  for (const DialogCase& c : Cases()) {
    wxDialog* dialog = c.make();
    const int result = KvTest::RunModal(
        *dialog,
        [&] {
          wxKeyEvent escape(wxEVT_CHAR_HOOK);
          escape.m_keyCode = WXK_ESCAPE;
          wxWindow* field = Innermost(dialog);
          escape.SetEventObject(field);
          field->ProcessWindowEvent(escape);
        });
    EXPECT_EQ(result, wxID_CANCEL) << c.name;
    EXPECT_FALSE(dialog->IsModal()) << c.name;
    dialog->Destroy();
  }
}

TEST_F(EveryDialog, OtherKeysLeaveItOpen) {
  wxDialog* dialog = Cases().front().make();
  bool stayed = false;
  KvTest::RunModal(*dialog, [&] {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'A';
    Innermost(dialog)->ProcessWindowEvent(key);
    // A close the key asked for would be queued: once the events are quiet it has run.
    EXPECT_TRUE(KvTest::PumpUntilQuiet());
    stayed = dialog->IsModal();
    dialog->EndModal(wxID_OK);
  });
  EXPECT_TRUE(stayed);
}

// A double tap on OK clicks it twice before the dialog has gone: the dialog
// ends once, with OK, and the second click ends nothing more.
TEST_F(EveryDialog, ASecondOkBeforeItHasGoneEndsNothingMore) {
  int ended = 0;
  for (const DialogCase& c : Cases()) {
    wxDialog* dialog = c.make();
    if (dialog->FindWindow(wxID_OK) == nullptr) {
      dialog->Destroy();
      continue;
    }
    bool endedByOk = false;
    const int result = KvTest::RunModal(*dialog, [&] {
      KvTest::PressButton(*dialog, wxID_OK);
      endedByOk = !dialog->IsModal();
      KvTest::PressButton(*dialog, wxID_OK);
      // A dialog whose model refuses OK stays open; it is cancelled here.
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    if (endedByOk) {
      EXPECT_EQ(result, wxID_OK) << c.name;
      ++ended;
    }
    dialog->Destroy();
  }
  EXPECT_GE(ended, 4);
}

// A window manager lets the user shrink a dialog to any size (and a display
// may be smaller than it): it stops where its buttons still show whole, at
// the least height GTK draws them in; the form scrolls or is cut instead.
TEST_F(EveryDialog, ShrunkToAnySizeItsButtonsStayWholeAndInside) {
  const wxSize shrunk[] = {{1, 1}, {200, 60}, {60, 200}, {120, 120}};
  // The windows the dialog lays out (a form's controls lie on it and scroll)
  // that have less than GTK's least: a notebook's tabs, a scroll bar.
  std::function<std::string(wxWindow&)> squeezed = [&](wxWindow& window) {
    std::string found;
    for (wxWindow* child : window.GetChildren()) {
      if (!child->IsShownOnScreen()) continue;
      const wxSize least = Platform::GetLeastSize(*child);
      if (child->GetSize().x < least.x || child->GetSize().y < least.y)
        found += " " + wxString(child->GetClassInfo()->GetClassName()).ToStdString() + " " +
                 std::to_string(child->GetSize().x) + "x" + std::to_string(child->GetSize().y) + " < " +
                 std::to_string(least.x) + "x" + std::to_string(least.y);
      auto* form = dynamic_cast<CScrollingForm*>(&window);
      if (form == nullptr || child != form->GetViewport()) found += squeezed(*child);
    }
    return found;
  };
  for (const KvTest::DisplayCase& display : KvTest::kDisplays) {
    KvTest::CStandInDisplay standIn(display.area);
    for (const DialogCase& c : Cases()) {
      wxDialog* dialog = c.make();
      dialog->Show();
      for (const wxSize& size : shrunk) {
        dialog->SetSize(size);
        const auto whole = [&] {
          const wxRect client(dialog->GetClientSize());
          for (int id : {wxID_OK, wxID_CANCEL}) {
            // The dialog's own buttons; one on the form scrolls with it.
            wxWindow* button = dialog->FindWindow(id);
            if (button == nullptr || button->GetParent() != dialog || !button->IsShown()) continue;
            const wxRect rect(
                button->GetScreenPosition() - dialog->GetClientAreaOrigin() - dialog->GetScreenPosition(),
                button->GetSize());
            if (button->GetSize().y < button->GetBestSize().y || !client.Contains(rect)) return false;
          }
          return squeezed(*dialog).empty();
        };
        EXPECT_TRUE(KvTest::PumpUntil(whole, 2000))
            << c.name << " on " << display.name << " shrunk to " << size.x << "x" << size.y << " is "
            << dialog->GetSize().x << "x" << dialog->GetSize().y << squeezed(*dialog);
      }
      KvTest::SaveScreenshot(dialog, std::string("shrunk_") + c.name + "_" + display.name);
      dialog->Destroy();
    }
  }
}

TEST_F(EveryDialog, ItsButtonsReadInTheInterfacesLanguage) {
  for (const DialogCase& c : Cases()) {
    wxDialog* dialog = c.make();
    auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    if (c.cancelLabel == nullptr) {
      EXPECT_EQ(cancel, nullptr) << c.name;
    } else if (cancel == nullptr) {
      ADD_FAILURE() << c.name << " has no Cancel button";
    } else {
      EXPECT_EQ(cancel->GetLabel(), wxString(c.cancelLabel)) << c.name;
    }
    if (auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK))) {
      EXPECT_EQ(ok->GetLabel(), wxString(L"OK")) << c.name;
    }
    if (std::string(c.name) == "filter" || std::string(c.name) == "settings") {
      dialog->Show();
      KvTest::SaveScreenshot(dialog, std::string("buttons_") + c.name);
    }
    dialog->Destroy();
  }
}

}  // namespace

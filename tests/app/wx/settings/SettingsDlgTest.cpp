/*
 * These tests drive the settings dialog inside a modal run, choosing, typing, pressing buttons,
 * clicking and sending keys. They then check what was saved, what a fresh CProgramConfig reads
 * back and which message boxes were shown. The tests expect a page to be applied on OK only if it
 * was shown, an out-of-range port to keep the sheet open with focus back in the port, and the
 * security page to switch between one column and labels beside fields with the width. The last
 * test sweeps the sheet's width on several display areas and checks that every tab label names its
 * page.
 */
#include "app/settings/SettingsDlg.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include "app/res/Resource.h"
#include "app/settings/DisplayOrientation.h"
#include "platform/wx/TabLabels.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/KeyedMessageBoxes.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

// GTK has laid the strip out: the chosen page's tab is in view and every tab
// in view has the room its label's text asks for, or the least GTK gives it.
bool TabsLaidOut(const wxNotebook& sheet) {
  const std::vector<Platform::CTabLabel> tabs = Platform::GetTabLabels(sheet);
  // The strip is not ready while GTK reports no tabs, nothing is selected, or the selected tab is
  // out of view; the negative check also keeps the index valid.
  if (tabs.empty() || sheet.GetSelection() < 0 || !tabs[sheet.GetSelection()].inView) return false;
  for (const Platform::CTabLabel& tab : tabs)
    if (tab.inView && tab.width != tab.wholeWidth && !tab.ellipsized) return false;
  return true;
}

// What GTK shows of each tab tells its page: the whole name, or, only while
// every tab is in view, a start of it ended with an ellipsis; never a label
// squeezed below its text.
void ExpectTabsTellTheirPages(const wxNotebook& sheet, const std::string& when) {
  const std::vector<Platform::CTabLabel> tabs = Platform::GetTabLabels(sheet);
  // The count must match first, because templates below has one entry per page, in page order.
  ASSERT_EQ(tabs.size(), static_cast<size_t>(CSettingsDlg::kPageCount)) << when;
  // If any tab is out of view the strip scrolls, and then every label must be the whole caption.
  const bool scrolls = std::any_of(tabs.begin(), tabs.end(), [](const auto& tab) { return !tab.inView; });
  // The captions of these templates are the full tab names: connection, proxy, security, general.
  const int templates[] = {IDD_SETTINGS_CONNECTION, IDD_SETTINGS_PROXY, IDD_SETTINGS_SECURITY, IDD_SETTINGS_GENERAL};
  for (size_t page = 0; page < tabs.size(); ++page) {
    const wxString whole(CScrollingForm::TemplateOf(templates[page]).caption);
    const Platform::CTabLabel& tab = tabs[page];
    const std::string where = when + ", tab " + std::to_string(page) + " \"" + tab.text.utf8_string() + "\"";
    // GTK's own ellipsizing is never accepted; a shortened name must arrive as label text ending
    // in "...", which the check below handles.
    EXPECT_FALSE(tab.ellipsized) << where;
    if (tab.inView) EXPECT_GE(tab.width, tab.wholeWidth) << where;
    if (scrolls) {
      EXPECT_EQ(tab.text, whole) << where << " while the strip scrolls";
      continue;
    }
    // Example: for the whole name "Безопасность", the label "Безоп..." gives the stem "Безоп", a
    // prefix of the name, and passes; a bare "..." gives an empty stem and fails.
    const wxString stem = tab.text.EndsWith("...") ? tab.text.Left(tab.text.length() - 3) : wxString();
    EXPECT_TRUE(tab.text == whole || (!stem.empty() && whole.StartsWith(stem))) << where;
  }
}

// Each test gets its own m_directory, m_boxes and m_config, and TearDown destroys any top-level
// window a test left open.
class SettingsDlgTest : public testing::Test {
 protected:
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  static void Press(wxDialog& dialog, int id) { KvTest::PressButton(dialog, id); }
  // SetSelection alone raises no event, so wxEVT_CHOICE is sent by hand and the page's handlers
  // run as they would for a user's pick.
  static void Choose(wxWindow* list, int index) {
    auto* choice = static_cast<wxChoice*>(list);
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->ProcessWindowEvent(event);
  }
  // ChangeValue sends no text event, so only what the dialog reads back from the field has an
  // effect.
  static void Type(wxWindow* edit, const wchar_t* text) { static_cast<wxTextCtrl*>(edit)->ChangeValue(text); }

  // m_directory is declared first, so it is constructed before m_config and destroyed after it.
  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  CProgramConfig m_config;
};

TEST_F(SettingsDlgTest, OkAppliesOnlyThePagesThatWereShown) {
  auto* sheet = new CSettingsDlg(nullptr, m_config);
  // A new sheet opens on page 0, so only the connection page starts out as shown.
  EXPECT_TRUE(sheet->WasShown(0));
  EXPECT_FALSE(sheet->WasShown(1));
  const int result = KvTest::RunModal(*sheet, [&] {
    Type(sheet->GetConnectionPage()->GetItem(IDC_ADDRESS), L"10.0.0.5");
    Type(sheet->GetConnectionPage()->GetItem(IDC_PORT), L"2901");
    // Changed but never shown: not applied.
    Choose(sheet->GetProxyPage()->GetItem(IDC_PROXY_TYPE), 3);
    Press(*sheet, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // A fresh CProgramConfig reads what OK saved, so these checks test the stored settings, not the
  // m_config in memory.
  CProgramConfig reloaded;
  EXPECT_EQ(reloaded.GetConnection().m_address, L"10.0.0.5");
  EXPECT_EQ(reloaded.GetConnection().m_port, 2901);
  EXPECT_EQ(reloaded.GetProxy().m_type, 0);
  sheet->Destroy();

  auto* again = new CSettingsDlg(nullptr, m_config);
  KvTest::RunModal(*again, [&] {
    // Selecting tab 1 marks the proxy page as shown, so this time its choice of 3 is applied.
    again->GetSheet()->SetSelection(1);
    EXPECT_TRUE(again->WasShown(1));
    Choose(again->GetProxyPage()->GetItem(IDC_PROXY_TYPE), 3);
    Press(*again, wxID_OK);
  });
  CProgramConfig proxied;
  EXPECT_EQ(proxied.GetProxy().m_type, 3);
  EXPECT_EQ(proxied.GetConnection().m_port, 2901);
  again->Destroy();
}

TEST_F(SettingsDlgTest, CancelSavesNothing) {
  auto* sheet = new CSettingsDlg(nullptr, m_config);
  const int result = KvTest::RunModal(*sheet, [&] {
    Type(sheet->GetConnectionPage()->GetItem(IDC_USER), L"other");
    Press(*sheet, wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
  // Cancel writes no file at all and leaves m_config's user empty, as it was loaded.
  EXPECT_FALSE(std::filesystem::exists(m_config.GetFilePath()));
  EXPECT_EQ(m_config.GetConnection().m_user, L"");
  sheet->Destroy();
}

TEST_F(SettingsDlgTest, APortOutOfRangeKeepsTheSheetOpenOnItsPage) {
  auto* sheet = new CSettingsDlg(nullptr, m_config);
  bool stillOpen = false;
  const int result = KvTest::RunModal(*sheet, [&] {
    sheet->GetSheet()->SetSelection(1);
    Type(sheet->GetProxyPage()->GetItem(IDC_PORT), L"65536");
    // Going back to page 0 before OK checks that the refusal brings the proxy page, which holds
    // the bad port, forward again.
    sheet->GetSheet()->SetSelection(0);
    Press(*sheet, wxID_OK);
    // This is read while the modal loop still runs: the refused OK must leave the dialog modal.
    stillOpen = sheet->IsModal();
    EXPECT_EQ(sheet->GetSheet()->GetSelection(), 1);
    // 0 is the low end of the accepted range, so the second OK closes the sheet.
    Type(sheet->GetProxyPage()->GetItem(IDC_PORT), L"0");
    Press(*sheet, wxID_OK);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, wxID_OK);
  // ASSERT_GE guards the index; the first box shown must carry the range message.
  ASSERT_GE(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].text, kPortRangeText);
  // Port 0 passes and is stored; the next start reads the default.
  EXPECT_EQ(m_config.GetProxy().m_port, 0);
  CProgramConfig reloaded;
  EXPECT_EQ(reloaded.GetProxy().m_port, 80);
  sheet->Destroy();
}

// A port refused, typed and confirmed with Return, and the box closed with
// Return: the focus is back in the port with its whole text selected, on the
// page brought forward, so the trader retypes it at once.
TEST_F(SettingsDlgTest, AfterARefusedPortTheFocusIsInThePortWithItsTextSelected) {
  // Confirmed by OK, or left by a tap on another page's tab or by Ctrl+PageDown.
  const struct {
    int page;
    const char* port;
    int tab;  // -1: none
    bool pageKey;
  } cases[] = {{0, "65536", -1, false}, {1, "80a", -1, false}, {1, "-1", 3, false}, {0, "1 2", -1, true}};
  for (const auto& c : cases) {
    // The sheet opens on the case's page, and the sheet must be back on that page after the
    // refusal.
    auto* sheet = new CSettingsDlg(nullptr, m_config, c.page);
    CSettingsEditPage* page = c.page == 0 ? static_cast<CSettingsEditPage*>(sheet->GetConnectionPage())
                                          : static_cast<CSettingsEditPage*>(sheet->GetProxyPage());
    auto* port = static_cast<wxTextCtrl*>(page->GetItem(IDC_PORT));
    KvTest::CKeyedMessageBoxes boxes;
    wxWindow* focus = nullptr;
    long from = -1, to = -1;
    KvTest::RunModal(*sheet, [&] {
      wxUIActionSimulator user;
      // ShowControl runs before the pointer is placed, because the click goes to the port's
      // position on screen.
      page->ShowControl(*port);
      ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the sheet is never laid out with the port shown";
      ASSERT_TRUE(KvTest::MovePointerTo(
          user, port->GetScreenPosition() + wxPoint(port->GetSize().x / 2, port->GetSize().y / 2)));
      user.MouseClick();
      ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == port; })) << c.page;
      // Selecting all first makes the typed text replace whatever the field held.
      port->SelectAll();
      user.Text(c.port);
      ASSERT_TRUE(KvTest::PumpUntil([&] { return port->GetValue() == c.port; })) << c.page;
      // Away from the port, as a trader who goes on to the next field.
      user.Char(WXK_TAB);
      // The next step waits until the focus has actually moved off the port.
      ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() != port; })) << c.page;
      if (c.pageKey) {
        // GTK's notebook turns its page on a page key that no control inside
        // it takes. The field here takes Ctrl+PageDown, so only the sheet's
        // own handling, which sees the key before the field, can turn it.
        wxWindow* field = wxWindow::FindFocus();
        ASSERT_NE(field, nullptr);
        // Every key except PageDown is skipped on to normal handling; PageDown stops in the field.
        field->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
          if (event.GetKeyCode() != WXK_PAGEDOWN) event.Skip();
        });
        user.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
      } else if (c.tab < 0) {
        Press(*sheet, wxID_OK);
      } else {
        wxNotebook* tabs = sheet->GetSheet();
        wxPoint at(-1, -1);
        // Scans the notebook in 4-pixel steps over its width and its top 60 pixels for a point
        // inside tab c.tab, then aims 6 pixels further in; a first hit at (100, 8) clicks at (106,
        // 14).
        for (int x = 0; x < tabs->GetSize().x && at.x < 0; x += 4)
          for (int y = 0; y < 60 && at.x < 0; y += 4)
            if (tabs->HitTest(wxPoint(x, y)) == c.tab) at = wxPoint(x + 6, y + 6);
        ASSERT_GE(at.x, 0) << "no tab " << c.tab;
        ASSERT_TRUE(KvTest::MovePointerTo(user, tabs->ClientToScreen(at)));
        user.MouseClick();
      }
      // Waits for exactly one box shown and every box closed; on a timeout the message gives the
      // count and the page the sheet is on.
      ASSERT_TRUE(KvTest::PumpUntil([&] { return boxes.Shown().size() == 1 && boxes.AllClosed(); },
                                    KvTest::kMustHappenMs))
          << "port " << c.port << ": " << boxes.Shown().size() << " boxes shown, the sheet on page "
          << sheet->GetSheet()->GetSelection();
      // The toolkit hands the keyboard back to the sheet after the box is gone.
      KvTest::PumpUntil([&] { return wxWindow::FindFocus() == port && KvTest::AllSelected(*port); },
                        KvTest::kMustHappenMs);
      // Focus and selection are captured inside the modal run, before Cancel closes the sheet.
      focus = wxWindow::FindFocus();
      port->GetSelection(&from, &to);
      KvTest::SaveScreenshot(sheet, "settings_refused_port_" + std::to_string(c.page));
      Press(*sheet, wxID_CANCEL);
    });
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0], kPortRangeText);
    EXPECT_EQ(sheet->GetSheet()->GetSelection(), c.page);
    EXPECT_EQ(focus, port) << c.page << ": the focus is in " << (focus ? KvTest::Describe(*focus) : "nothing");
    EXPECT_EQ(from, 0) << c.page;
    // The selection must cover the whole text: for "65536" it runs from 0 to 5.
    EXPECT_EQ(to, static_cast<long>(std::string(c.port).size())) << c.page;
    EXPECT_TRUE(KvTest::DestroyTopLevel(sheet));
  }
}

TEST_F(SettingsDlgTest, TheSecurityPageFollowsItsTypeAndKeepsAStoreItDoesNotList) {
  // Type 2 with the store "My": the sheet must keep both through OK even though its list has no
  // entry for them.
  m_config.GetSecurity().m_type = 2;
  m_config.GetSecurity().m_keyStore = L"My";
  auto* sheet = new CSettingsDlg(nullptr, m_config, 2);
  CSettingsSecurityDlg* page = sheet->GetSecurityPage();
  KvTest::RunModal(*sheet, [&] {
    // Type 2 matches no entry in the choice, so nothing is selected.
    EXPECT_EQ(static_cast<wxChoice*>(page->GetItem(IDC_SECURITY_TYPE))->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(page->GetItem(IDC_KEY_STORE_LABEL)->GetLabel(), wxString(L"Хранилище"));
    EXPECT_TRUE(page->GetItem(IDC_CONFIGURE)->IsShown());
    EXPECT_FALSE(page->GetItem(IDC_BROWSE)->IsShown());
    // The built-in kernel has no configuration entry: the button calls nothing.
    Press(*sheet, IDC_CONFIGURE);
    Choose(page->GetItem(IDC_SECURITY_TYPE), 1);
    EXPECT_EQ(page->GetItem(IDC_KEY_STORE_LABEL)->GetLabel(), wxString(L"Файл ключа"));
    EXPECT_EQ(page->GetItem(IDC_OWN_KEY_LABEL)->GetLabel(), wxString(L"Имя пользователя"));
    EXPECT_TRUE(page->GetItem(IDC_BROWSE)->IsShown());
    EXPECT_FALSE(page->GetItem(IDC_CONFIGURE)->IsShown());
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the page is never laid out for a key file";
    // The labels take their texts' width, left of their fields.
    wxWindow* label = page->GetItem(IDC_OWN_KEY_LABEL);
    EXPECT_GE(label->GetSize().x, label->GetBestSize().x);
    EXPECT_LE(label->GetPosition().x + label->GetSize().x, page->GetItem(IDC_OWN_KEY)->GetPosition().x);
    KvTest::SaveScreenshot(sheet, "settings_security_key_file");
    Choose(page->GetItem(IDC_SECURITY_TYPE), 0);
    EXPECT_FALSE(page->GetItem(IDC_KEY_STORE)->IsShown());
    EXPECT_FALSE(page->GetItem(IDC_BROWSE)->IsShown());
    Press(*sheet, wxID_CANCEL);
  });
  // Cancel leaves m_config's type at 2 despite the choices made on the page.
  EXPECT_EQ(m_config.GetSecurity().m_type, 2);
  sheet->Destroy();

  auto* kept = new CSettingsDlg(nullptr, m_config, 2);
  // Opened on page 2 and confirmed at once, the shown page must write back type 2 and the store it
  // could not list.
  KvTest::RunModal(*kept, [&] { Press(*kept, wxID_OK); });
  CProgramConfig reloaded;
  EXPECT_EQ(reloaded.GetSecurity().m_type, 2);
  EXPECT_EQ(reloaded.GetSecurity().m_keyStore, L"My");
  kept->Destroy();
}

TEST_F(SettingsDlgTest, OnAPhoneTheSecurityPageStandsInOneColumnAndGoesBackBesideWhenWide) {
  // The sheet lays itself out for the 360x640 display area held by phone.
  KvTest::CStandInDisplay phone(wxRect(0, 0, 360, 640));
  m_config.GetSecurity().m_type = kSecurityKeyFile;
  auto* sheet = new CSettingsDlg(nullptr, m_config, 2);
  CSettingsSecurityDlg* page = sheet->GetSecurityPage();
  sheet->Show();
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the sheet is never laid out on the phone";
  const int labels[] = {IDC_KEY_STORE_LABEL, IDC_OWN_KEY_LABEL, IDC_SERVER_KEY_LABEL};
  const int fields[] = {IDC_KEY_STORE, IDC_OWN_KEY, IDC_SERVER_KEY};
  // In one column each label sits above its field and starts at the same left edge.
  auto expectAbove = [&](const std::string& when) {
    EXPECT_TRUE(page->IsOneColumn()) << when;
    for (int i = 0; i < 3; ++i) {
      const wxRect label = page->GetItem(labels[i])->GetRect();
      const wxRect field = page->GetItem(fields[i])->GetRect();
      EXPECT_LE(label.GetBottom(), field.GetTop()) << when << " " << labels[i];
      EXPECT_EQ(label.GetLeft(), field.GetLeft()) << when << " " << labels[i];
    }
  };
  expectAbove("opened");
  // "..." beside the field it fills, and the whole page shown without scrolling.
  EXPECT_GT(page->GetItem(IDC_BROWSE)->GetPosition().x, page->GetItem(IDC_KEY_STORE)->GetRect().GetRight());
  // No scroll bar means the one-column page fits the 640-high area whole.
  EXPECT_FALSE(page->GetScrollBar()->IsShown());
  // A page whose labels fit beside their fields keeps them there.
  EXPECT_FALSE(sheet->GetConnectionPage()->IsOneColumn());
  // At this width the security tab does not show its whole caption; at 700 wide it does.
  EXPECT_NE(sheet->GetSheet()->GetPageText(2), wxString(L"Безопасность"));

  // Choosing type 0 and then 1 rebuilds the key-file layout, which must come back in one column.
  Choose(page->GetItem(IDC_SECURITY_TYPE), 0);
  Choose(page->GetItem(IDC_SECURITY_TYPE), 1);
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the page is never laid out for a key file again";
  expectAbove("chosen again");

  // Widened, the labels go back beside their fields and the tabs show whole.
  sheet->SetSize(700, sheet->GetSize().y);
  // The layout switches while the resize is handled, so the test pumps events until it happens
  // instead of checking at once.
  EXPECT_TRUE(KvTest::PumpUntil([&] { return !page->IsOneColumn(); }));
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the widened sheet is never laid out";
  for (int i = 0; i < 3; ++i)
    EXPECT_LE(page->GetItem(labels[i])->GetRect().GetRight(), page->GetItem(fields[i])->GetRect().GetLeft()) << i;
  EXPECT_EQ(sheet->GetSheet()->GetPageText(2), wxString(L"Безопасность"));
  sheet->SetSize(360, sheet->GetSize().y);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return page->IsOneColumn(); }));
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*sheet)) << "the narrowed sheet is never laid out";
  expectAbove("narrowed again");
  KvTest::SaveScreenshot(sheet, "settings_security_phone");
}

TEST_F(SettingsDlgTest, TheRotationTakesEffectAtOnceAndCancelKeepsIt) {
  // The display orientation is shared state; it is set to 0 here and reset at the end so other
  // tests start from 0.
  SetDisplayOrientation(0);
  auto* sheet = new CSettingsDlg(nullptr, m_config, 3);
  KvTest::RunModal(*sheet, [&] {
    wxWindow* rotation = sheet->GetGeneralPage()->GetItem(IDC_ROTATION);
    EXPECT_EQ(static_cast<wxChoice*>(rotation)->GetSelection(), 0);
    Choose(rotation, 1);
    // Choice index 1 gives 90 degrees and takes effect immediately, before OK.
    EXPECT_EQ(GetDisplayOrientation(), 90);
    Press(*sheet, wxID_CANCEL);
  });
  // Cancel does not undo the rotation, and still no file is written.
  EXPECT_EQ(GetDisplayOrientation(), 90);
  EXPECT_FALSE(std::filesystem::exists(m_config.GetFilePath()));
  SetDisplayOrientation(0);
  sheet->Destroy();
}

}  // namespace

// The port's refusal speaks the terminal's language, in the box every other
// message comes in.
TEST_F(SettingsDlgTest, APortRefusalIsWrittenInRussian) {
  auto* sheet = new CSettingsDlg(nullptr, m_config);
  KvTest::RunModal(*sheet, [&] {
    Type(sheet->GetConnectionPage()->GetItem(IDC_PORT), L"70000");
    Press(*sheet, wxID_OK);
    // OK is refused, so the sheet stays modal and Cancel is what ends the run.
    Press(*sheet, wxID_CANCEL);
  });
  // Exactly one box: the Cancel after the refusal shows none.
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].text, L"Введите целое число от 0 до 65535.");
  // Only the icon bits of the style are compared, so other style flags do not matter.
  EXPECT_EQ(m_boxes.Shown()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
  sheet->Destroy();
}


TEST_F(SettingsDlgTest, EveryTabShowsItsWholeNameWhereTheStripScrolls) {
  // The areas are 240x320 portrait, 320x240 landscape and 360x640.
  for (const wxRect& area : {wxRect(0, 0, 240, 320), wxRect(0, 0, 320, 240), wxRect(0, 0, 360, 640)}) {
    KvTest::CStandInDisplay display(area);
    const std::string screen = std::to_string(area.width) + "x" + std::to_string(area.height);
    auto* sheet = new CSettingsDlg(nullptr, m_config);
    wxNotebook* tabs = sheet->GetSheet();
    sheet->Show();
    // Each page's tab as the strip brings it into view, opened and at every
    // width the trader can shrink the sheet to.
    auto visitEveryTab = [&](const std::string& when) {
      for (int page = 0; page < CSettingsDlg::kPageCount; ++page) {
        tabs->SetSelection(page);
        // Each selection waits for GTK to bring the tab into view and settle the widths before the
        // labels are checked.
        EXPECT_TRUE(KvTest::PumpUntil([&] { return TabsLaidOut(*tabs); })) << when << ", page " << page;
        ExpectTabsTellTheirPages(*tabs, when + ", page " + std::to_string(page) + " chosen");
      }
    };
    visitEveryTab(screen + " opened");
    if (area.width == 240) KvTest::SaveScreenshot(sheet, "settings_tabs_240x320");
    // Widths run from the sheet's least width up to 480 in 3-pixel steps; a least width of 240
    // checks 240, 243 and so on up to 480, 81 widths.
    const int least = sheet->GetMinSize().x;
    for (int width = least; width <= 480; width += 3) {
      sheet->SetSize(width, sheet->GetSize().y);
      // Waits until the new width has actually been applied to the window.
      EXPECT_TRUE(KvTest::PumpUntil([&] { return sheet->GetSize().x == width; })) << screen << " " << width;
      visitEveryTab(screen + " at width " + std::to_string(width));
      // The sweep stops at the first failure, so one fault is not repeated at every later width.
      if (HasFailure()) break;
    }
    sheet->Destroy();
    // Waits for the destroyed sheet to leave wxTopLevelWindows before the next area is set up.
    EXPECT_TRUE(KvTest::PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }));
  }
}

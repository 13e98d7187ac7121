/*
 * Tests the login, progress and About dialogs, using fake stores and connection state in place of
 * real ones. The login fake records the stored user, password and remember flag, and counts how
 * many times it saves. The connection fake exposes bytes, loaded and connected for the progress
 * dialog to read, and counts in looks how often the dialog reads them. Most tests create a dialog
 * with new, run it modally with a script, check the result and destroy it. TearDown removes
 * anything left over, such as the About dialog.
 */
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/ConnectionDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/res/Resource.h"
#include "foundation/Module.h"
#include "tests/app/dialogs/ConnectionFakes.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

class ConnectionDialogsTest : public testing::Test {
 protected:
  // Destroys every remaining top-level window, including the About dialog, which its test never
  // destroys.
  void TearDown() override { KvTest::DestroyAllTopLevels(); }
  static void Press(wxDialog& dialog, int id) { KvTest::PressButton(dialog, id); }
};

TEST_F(ConnectionDialogsTest, LoginShowsTheStoredFieldsAndOkStoresWhatWasTyped) {
  KvTest::CFakeLoginStore store;
  // The three fields are user, password and the remember-password flag, as the checks after OK
  // read them back.
  store.stored = {L"иванов", L"secret", true};
  auto* dialog = new CConnectionDlg(nullptr, &store);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Подключиться"));
  auto* user = static_cast<wxTextCtrl*>(dialog->GetItem(IDC_USER));
  auto* password = static_cast<wxTextCtrl*>(dialog->GetItem(IDC_PASSWORD));
  auto* remember = static_cast<wxCheckBox*>(dialog->GetItem(IDC_SAVE_PASSWORD));
  EXPECT_EQ(remember->GetLabel(), wxString(L"Запоминать пароль"));
  const int result = KvTest::RunModal(*dialog, [&] {
    EXPECT_EQ(user->GetValue(), wxString(L"иванов"));
    EXPECT_EQ(password->GetValue(), wxString(L"secret"));
    EXPECT_TRUE(remember->GetValue());
    EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
    // ChangeValue replaces the text without sending a text-changed event, so only OK carries it
    // into the store.
    user->ChangeValue(L"петров");
    password->ChangeValue(L"новый");
    remember->SetValue(false);
    KvTest::SaveScreenshot(dialog, "login_dialog");
    Press(*dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // OK saves exactly once, and the store then holds the edited values.
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(store.stored.user, L"петров");
  EXPECT_EQ(store.stored.password, L"новый");
  EXPECT_FALSE(store.stored.savePassword);
  dialog->Destroy();
}

TEST_F(ConnectionDialogsTest, LoginCancelStoresNothing) {
  KvTest::CFakeLoginStore store;
  store.stored = {L"user", L"", false};
  auto* dialog = new CConnectionDlg(nullptr, &store);
  const int result = KvTest::RunModal(*dialog, [&] {
    // The edited user must not reach the store when Cancel is pressed.
    static_cast<wxTextCtrl*>(dialog->GetItem(IDC_USER))->ChangeValue(L"other");
    Press(*dialog, wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(store.saves, 0);
  EXPECT_EQ(store.stored.user, L"user");
  dialog->Destroy();
}

TEST_F(ConnectionDialogsTest, ProgressShowsKilobytesAndEndsWithOkWhenLoaded) {
  KvTest::CFakeConnectionState state;
  state.bytes = 1536;
  auto* dialog = new CProgressDlg(nullptr, &state, 20);
  EXPECT_EQ(dialog->GetTitle(), wxString(L"Соединение"));
  EXPECT_EQ(static_cast<wxStaticText*>(dialog->GetItem(IDC_PROGRESS_TEXT))->GetLabel(),
            wxString(L"Загрузка данных..."));
  const int result = KvTest::RunModal(*dialog, [&] {
    // 1536 bytes is 1536 / 1024 = 1.5 kilobytes, which the dialog shows as "1.5K".
    EXPECT_TRUE(KvTest::PumpUntil([&] { return dialog->GetReceivedText() == "1.5K"; }));
    KvTest::SaveScreenshot(dialog, "progress_dialog");
    // Nothing is pressed here. Setting loaded is enough for the dialog to end itself with OK.
    state.loaded = true;
  });
  EXPECT_EQ(result, wxID_OK);
  dialog->Destroy();
}

TEST_F(ConnectionDialogsTest, ProgressEndsWithCancelWhenTheConnectionIsGoneOrOnCancel) {
  KvTest::CFakeConnectionState state;
  auto* dropped = new CProgressDlg(nullptr, &state, 20);
  // A dropped connection alone ends the dialog with Cancel, without any button press.
  EXPECT_EQ(KvTest::RunModal(*dropped, [&] { state.connected = false; }), wxID_CANCEL);
  dropped->Destroy();
  state.connected = true;
  auto* cancelled = new CProgressDlg(nullptr, &state, 20);
  EXPECT_EQ(KvTest::RunModal(*cancelled, [&] { Press(*cancelled, wxID_CANCEL); }), wxID_CANCEL);
  cancelled->Destroy();
}

// A box raised over the progress dialog (the connection-lost message, say)
// must close before the progress dialog ends: ending it from under the box
// would hang the program.
TEST_F(ConnectionDialogsTest, ProgressNeverEndsFromUnderAnotherDialogButRightAfterIt) {
  KvTest::CFakeConnectionState state;
  auto* progress = new CProgressDlg(nullptr, &state, 20);
  auto* box = new wxDialog(progress, wxID_ANY, L"Связь потеряна.");
  bool endedUnderTheBox = false;
  const int result = KvTest::RunModal(*progress, [&] {
    KvTest::RunModal(*box, [&] {
      // The count taken before the drop makes the wait below measure only looks made while the box
      // is up.
      const int looks = state.looks;
      state.connected = false;
      // The progress dialog has seen the connection lost ten times over.
      EXPECT_TRUE(KvTest::PumpUntil([&] { return state.looks >= looks + 10; })) << "the progress dialog never looks";
      // If the progress dialog had ended under the box, it would no longer be modal here.
      endedUnderTheBox = !progress->IsModal();
      box->EndModal(wxID_OK);
    });
  });
  EXPECT_FALSE(endedUnderTheBox);
  // Once the box closes, the lost connection ends the progress dialog with Cancel.
  EXPECT_EQ(result, wxID_CANCEL);
  box->Destroy();
  progress->Destroy();
}

TEST_F(ConnectionDialogsTest, AboutShowsTheVersionInEitherLayout) {
  auto* dialog = new CAboutDlg(nullptr);
  EXPECT_EQ(dialog->GetTitle(), wxString("About KvClient"));
  dialog->Show();
  // At 200x400 the client area is taller than it is wide, so the portrait template is expected. At
  // 400x150 below, the wide template is expected.
  dialog->SetClientSize(200, 400);
  KvTest::PumpUntil([&] { return dialog->GetLayoutTemplate() == IDD_ABOUTBOX; });
  EXPECT_EQ(dialog->GetVersionText(), wxString(Win32::GetModuleVersionString()));
  // Both checks together require the module's version string to equal KV_VERSION_TEXT.
  EXPECT_EQ(dialog->GetVersionText(), wxString(KV_VERSION_TEXT));
  KvTest::SaveScreenshot(dialog, "about_portrait");
  dialog->SetClientSize(400, 150);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return dialog->GetLayoutTemplate() == IDD_ABOUTBOX_WIDE; }));
  EXPECT_EQ(dialog->GetVersionText(), wxString(KV_VERSION_TEXT));
  wxWindow* icon = dialog->GetItem(IDC_ABOUT_ICON);
  // The version's left edge lies past the icon's right edge, so the two stand side by side.
  EXPECT_GT(dialog->GetItem(IDC_ABOUT_VERSION)->GetPosition().x, icon->GetPosition().x + icon->GetSize().x - 1);
  KvTest::SaveScreenshot(dialog, "about_landscape");
}

}  // namespace

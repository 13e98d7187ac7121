// The terminal started as the program starts it, over real windows: the
// frame's menus and toolbar, views opened by commands, the questions before
// closing and on minimising, a connection to the trading server through the
// progress dialog, the drain timer, and each dialog of the frame.

#include "app/frame/TradingApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/ConnectionDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/settings/SettingsDlg.h"
#include "app/frame/ViewCaptionBar.h"
#include "app/frame/WindowManager.h"
#include "app/res/Resource.h"
#include "app/tables/BufferedListCtrl.h"
#include "foundation/Exception.h"
#include "platform/wx/ModalDialogStack.h"
#include "platform/wx/WxIds.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::CountBoxes;

// Acts on the innermost modal dialog from inside its loop, every 20 ms,
// until the step says it is done. Past the time-out the test fails and every
// modal dialog is ended, so that nothing hangs.
class CModalScript {
 public:
  explicit CModalScript(std::function<bool(wxDialog*)> step, int timeoutMs = 15000) : m_step(std::move(step)) {
    m_poll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    m_safety.Bind(wxEVT_TIMER, [this, timeoutMs](wxTimerEvent&) {
      ADD_FAILURE() << "modal dialogs still open after " << timeoutMs << " ms";
      m_done = true;
      const auto& dialogs = Platform::CModalDialogStack::Get()->Dialogs();
      if (!dialogs.empty()) dialogs.back()->EndModal(wxID_CANCEL);
      m_safety.StartOnce(100);
    });
    m_poll.Start(20);
    m_safety.StartOnce(timeoutMs);
  }
  bool IsDone() const { return m_done; }

 private:
  void Poll() {
    if (m_done || m_busy) return;
    const auto& dialogs = Platform::CModalDialogStack::Get()->Dialogs();
    if (dialogs.empty()) return;
    m_busy = true;
    m_done = m_step(dialogs.back());
    m_busy = false;
    if (m_done) m_safety.Stop();
  }

  std::function<bool(wxDialog*)> m_step;
  wxTimer m_poll;
  wxTimer m_safety;
  bool m_done = false;
  bool m_busy = false;
};

class MainFrameTest : public testing::Test {
 protected:
  MainFrameTest() : m_app(m_controller) {
    KvTest::WriteFile(m_directory.File("zid_catalog.xml"), KvTest::SampleCatalogXml());
    KvTest::RegisterNodeViews(m_app.GetViews(), m_made);
    m_previousWindows = Platform::SetWindows(&m_windows);
  }
  ~MainFrameTest() override {
    KvTest::DestroyAllTopLevels();
    m_app.ExitInstance();
    Platform::SetWindows(m_previousWindows);
  }
  void Start() {
    ASSERT_TRUE(m_app.InitInstance());
    ASSERT_NE(Frame(), nullptr);
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*Frame())) << "the frame is never laid out";
  }
  CMainFrame* Frame() const { return m_app.GetMainFrame(); }
  CWindowManager* Manager() { return dynamic_cast<CWindowManager*>(m_controller.GetWindowManager()); }
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, Platform::ToWxId(id));
    event.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(event);
  }
  bool FrameGone() {
    return KvTest::PumpUntil([&] { return Frame() == nullptr; });
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  Platform::CWxWindows m_windows;
  Platform::IWindows* m_previousWindows = nullptr;
  std::vector<EViewKind> m_made;
  CAppController m_controller;
  CTradingApp m_app;
};

struct MenuItemCase {
  int id;  // 0: a separator
  const wchar_t* text;
};
const MenuItemCase kFileMenu[] = {{32772, L"Соединиться"}, {32771, L"Настройки"}, {0, nullptr},
                                  {57664, L"О KvClient..."}, {0, nullptr},       {57665, L"Выход"}};
const MenuItemCase kTradingMenu[] = {
    {32788, L"Новая заявка"}, {0, nullptr},         {32779, L"Котировки"},  {32780, L"КВП"},
    {32781, L"График"},       {0, nullptr},         {32782, L"Портфель"},   {32783, L"Сделки"},
    {32784, L"Заявки"},       {32785, L"Стоплоссы"}, {32786, L"Тейкпрофиты"}, {32787, L"Маржа"}};

void ExpectMenu(wxMenu* menu, const MenuItemCase* items, size_t count) {
  ASSERT_EQ(menu->GetMenuItemCount(), count);
  for (size_t i = 0; i < count; ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (items[i].id == 0) {
      EXPECT_TRUE(item->IsSeparator()) << i;
      continue;
    }
    EXPECT_EQ(item->GetId(), Platform::ToWxId(items[i].id)) << i;
    EXPECT_EQ(Platform::FromWxId(item->GetId()), items[i].id) << i;
    EXPECT_EQ(item->GetItemLabelText(), wxString(items[i].text)) << i;
  }
}

TEST_F(MainFrameTest, StartUpBuildsTheFrameWithItsMenusAndToolbar) {
  Start();
  EXPECT_TRUE(Frame()->IsShown());
  EXPECT_EQ(Frame()->GetTitle(), wxString("KvClient"));
  wxMenuBar* bar = Frame()->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 2u);
  EXPECT_EQ(bar->GetMenuLabelText(0), wxString(L"Файл"));
  EXPECT_EQ(bar->GetMenuLabelText(1), wxString(L"Торговля"));
  ExpectMenu(bar->GetMenu(0), kFileMenu, std::size(kFileMenu));
  ExpectMenu(bar->GetMenu(1), kTradingMenu, std::size(kTradingMenu));

  wxToolBar* tools = Frame()->GetToolBar();
  const int buttons[] = {32772, 32788, 32782, 32798};
  ASSERT_EQ(tools->GetToolsCount(), std::size(buttons));
  for (size_t i = 0; i < std::size(buttons); ++i) {
    const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
    EXPECT_EQ(Platform::FromWxId(tool->GetId()), buttons[i]);
    EXPECT_EQ(tool->GetNormalBitmapBundle().GetDefaultSize(), wxSize(16, 16));
  }
  EXPECT_TRUE(tools->GetToolByPos(0)->CanBeToggled());
  EXPECT_FALSE(tools->GetToolState(Platform::ToWxId(32772)));
  EXPECT_FALSE(tools->GetToolEnabled(Platform::ToWxId(32798)));

  // The window manager works in the frame's client area, under its bar.
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(m_controller.GetMainWindow(), Platform::ToHwnd(Frame()->GetChildView()));
  EXPECT_NE(Frame()->GetChildView()->FindWindow(Platform::ToWxId(IDD_CAPTIONBAR)), nullptr);
  KvTest::SaveScreenScreenshot(Frame(), "main_window");
}

TEST_F(MainFrameTest, AViewCommandOpensAViewInTheClientArea) {
  Start();
  Command(ID_PORTFOLIO);
  IWorkspaceView* view = Manager()->FindByCommand(ID_PORTFOLIO);
  ASSERT_NE(view, nullptr);
  wxWindow* window = Platform::FromHwnd(view->GetHwnd());
  CChildView* child = Frame()->GetChildView();
  EXPECT_EQ(window->GetParent(), child);
  EXPECT_TRUE(window->IsShown());
  const auto* bar = static_cast<CViewCaptionBar*>(child->FindWindow(Platform::ToWxId(IDD_CAPTIONBAR)));
  EXPECT_EQ(window->GetPosition().y, bar->GetHeight());
  EXPECT_EQ(bar->GetTitle(), wxString("table"));
  KvTest::SaveScreenshot(Frame(), "main_window_view");
  // The view follows the client area.
  Frame()->SetClientSize(600, 500);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return window->GetSize().x == child->GetClientSize().x; }));
  EXPECT_EQ(window->GetSize().y, child->GetClientSize().y - bar->GetHeight());
  Command(ID_ORDERS);
  Command(ID_PORTFOLIO);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(m_made.size(), 2u);
}

class MainFrameOnDisplay : public MainFrameTest, public testing::WithParamInterface<KvTest::DisplayCase> {
 protected:
  KvTest::CStandInDisplay m_standIn{GetParam().area};
};

TEST_P(MainFrameOnDisplay, TheFrameFitsTheDisplayItOpensOnAndItsViewFillsIt) {
  const KvTest::DisplayCase& display = GetParam();
  Start();
  const wxRect frame = Frame()->GetScreenRect();
  EXPECT_TRUE(display.area.Contains(frame)) << display.name;
  // All of a handheld's screen; a readable part of a desktop's, more than a handheld's.
  if (display.area.width < 800) {
    EXPECT_EQ(frame, display.area);
  } else {
    EXPECT_GT(frame.width, 640);
    EXPECT_GT(frame.height, 640);
  }
  Command(ID_PORTFOLIO);
  IWorkspaceView* view = Manager()->FindByCommand(ID_PORTFOLIO);
  ASSERT_NE(view, nullptr);
  wxWindow* window = Platform::FromHwnd(view->GetHwnd());
  CChildView* child = Frame()->GetChildView();
  EXPECT_TRUE(KvTest::PumpUntil([&] { return window->GetSize().x == child->GetClientSize().x; }));
  // The view's bottom, where a table's scroll bar lies, is on the display.
  EXPECT_TRUE(display.area.Contains(window->GetScreenRect()));
  EXPECT_EQ(window->GetScreenRect().GetBottom(), child->GetScreenRect().GetBottom());
  KvTest::SaveScreenScreenshot(Frame(), std::string("fit_main_window_") + display.name);
}

INSTANTIATE_TEST_SUITE_P(Displays, MainFrameOnDisplay, testing::ValuesIn(KvTest::kDisplays),
                         KvTest::DisplayName);

TEST_F(MainFrameTest, CloseAsksAndYesSavesTheWorkspace) {
  Start();
  Command(ID_TRADES);
  m_boxes.~CScriptedMessageBoxes();
  new (&m_boxes) KvTest::CScriptedMessageBoxes({IDNO, IDYES});
  Frame()->Close();
  EXPECT_EQ(CountBoxes(m_boxes, CFrameCommands::kCloseQuestion), 1u);
  // A close would be queued: once the queue has run, the frame would be gone.
  EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
  ASSERT_NE(Frame(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_directory.File("zid_wrksp.xml")));
  // "Выход" asks the same.
  Command(ID_APP_EXIT);
  EXPECT_EQ(CountBoxes(m_boxes, CFrameCommands::kCloseQuestion), 2u);
  ASSERT_TRUE(FrameGone());
  const std::string saved = KvTest::ReadFile(m_directory.File("zid_wrksp.xml"));
  EXPECT_NE(saved.find("id=\"32783\""), std::string::npos);
  EXPECT_EQ(m_controller.GetWindowManager(), nullptr);
  m_app.ExitInstance();
  EXPECT_EQ(m_controller.GetConfig(), nullptr);
}

TEST_F(MainFrameTest, MinimisingAsksAndYesEndsTheTerminalSavingTheWorkspace) {
  Start();
  Command(ID_ORDERS);
  m_boxes.~CScriptedMessageBoxes();
  new (&m_boxes) KvTest::CScriptedMessageBoxes({IDNO, IDYES});
  wxIconizeEvent iconized(Frame()->GetId(), true);
  Frame()->ProcessWindowEvent(iconized);
  EXPECT_EQ(CountBoxes(m_boxes, CFrameCommands::kMinimiseQuestion), 1u);
  // An end would be queued: once the queue has run, the frame would be gone.
  EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
  ASSERT_NE(Frame(), nullptr);
  // Restoring asks nothing.
  wxIconizeEvent restored(Frame()->GetId(), false);
  Frame()->ProcessWindowEvent(restored);
  EXPECT_EQ(m_boxes.Shown().size(), 1u);
  Frame()->ProcessWindowEvent(iconized);
  ASSERT_TRUE(FrameGone());
  EXPECT_EQ(CountBoxes(m_boxes, CFrameCommands::kCloseQuestion), 0u);
  EXPECT_NE(KvTest::ReadFile(m_directory.File("zid_wrksp.xml")).find("id=\"32784\""), std::string::npos);
}

TEST_F(MainFrameTest, AWorkspaceSavedAtCloseComesBackAtTheNextStart) {
  Start();
  Command(ID_TRADES);
  Command(ID_ORDERS);
  Frame()->DestroyFrame();
  ASSERT_TRUE(FrameGone());
  m_app.ExitInstance();

  CAppController controller;
  CTradingApp app(controller);
  std::vector<EViewKind> made;
  KvTest::RegisterNodeViews(app.GetViews(), made);
  ASSERT_TRUE(app.InitInstance());
  auto* manager = dynamic_cast<CWindowManager*>(controller.GetWindowManager());
  EXPECT_EQ(made.size(), 2u);
  EXPECT_NE(manager->FindByCommand(ID_TRADES), nullptr);
  EXPECT_EQ(manager->GetActiveView(), manager->FindByCommand(ID_ORDERS));
  app.GetMainFrame()->DestroyFrame();
  KvTest::PumpUntil([&] { return app.GetMainFrame() == nullptr; });
}

// The controller's drain throws: the box says where and what, and the timer
// keeps draining.
class CThrowingController : public CAppController {
 public:
  void ProcessEvents(DWORD) override {
    ++drains;
    if (drains == 3) throw Win32::CException(L"CTestController::ProcessEvents", L"a broken event");
  }
  int drains = 0;
};

TEST_F(MainFrameTest, AnExceptionOutOfTheDrainIsShownAndTheDrainGoesOn) {
  CThrowingController controller;
  CTradingApp app(controller);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(KvTest::PumpUntil([&] { return controller.drains > 10; }));
  ASSERT_EQ(CountBoxes(m_boxes, L"a broken event"), 1u);
  const KvTest::ShownBox& box = m_boxes.Shown()[0];
  EXPECT_EQ(box.caption, L"CTestController::ProcessEvents");
  EXPECT_EQ(box.owner, Platform::ToHwnd(app.GetMainFrame()));
  app.GetMainFrame()->DestroyFrame();
  KvTest::PumpUntil([&] { return app.GetMainFrame() == nullptr; });
}

TEST_F(MainFrameTest, AStartThatFailsShowsErrorAndLeavesNoWindow) {
  class CFailingController : public CAppController {
   public:
    void Init() override { throw Win32::CException(L"CFailingController::Init", L"cannot start"); }
  } controller;
  CTradingApp app(controller);
  EXPECT_FALSE(app.InitInstance());
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].text, L"cannot start");
  EXPECT_EQ(m_boxes.Shown()[0].caption, L"error");
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  EXPECT_TRUE(KvTest::PumpUntil([] { return wxTopLevelWindows.empty(); }));
}

TEST_F(MainFrameTest, AScriptedConnectionDrivesTheProgressDialogToItsEnd) {
  KvTest::CTradingServer server;
  Start();
  KvTest::PointAt(m_controller, server);
  Frame()->SetProgressPeriod(100);
  bool sawProgress = false;
  CModalScript script([&](wxDialog* dialog) {
    if (auto* progress = dynamic_cast<CProgressDlg*>(dialog)) {
      if (!sawProgress) KvTest::SaveScreenshot(progress, "progress_connecting");
      sawProgress = true;
    }
    return false;
  });
  Command(ID_FILE_CONNECT);
  EXPECT_TRUE(sawProgress);
  EXPECT_TRUE(m_controller.IsDataLoaded());
  EXPECT_TRUE(Platform::CModalDialogStack::Get()->Dialogs().empty());
  EXPECT_TRUE(Frame()->GetToolBar()->GetToolState(Platform::ToWxId(ID_FILE_CONNECT)));
  // Again: disconnects, without the lost-connection box; the button follows.
  Command(ID_FILE_CONNECT);
  EXPECT_TRUE(KvTest::PumpUntil([&] {
    return !Frame()->GetToolBar()->GetToolState(Platform::ToWxId(ID_FILE_CONNECT)) &&
           m_controller.GetQueueLength() == 0;
  }));
  // A box would be raised from the queue: once it has run, it would be counted.
  EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
  EXPECT_EQ(CountBoxes(m_boxes, CAppController::kConnectionLostText), 0u);
}

// Ending the program while connected neither hangs nor shows the lost
// connection: the window goes, then the controller stops its thread.
TEST_F(MainFrameTest, ExitWhileConnectedEndsPromptly) {
  KvTest::CTradingServer server;
  Start();
  KvTest::PointAt(m_controller, server);
  Frame()->SetProgressPeriod(100);
  Command(ID_FILE_CONNECT);
  ASSERT_TRUE(m_controller.IsConnected());
  m_boxes.~CScriptedMessageBoxes();
  new (&m_boxes) KvTest::CScriptedMessageBoxes({IDYES});
  const auto start = std::chrono::steady_clock::now();
  Command(ID_APP_EXIT);
  ASSERT_TRUE(FrameGone());
  m_app.ExitInstance();
  const auto took = std::chrono::steady_clock::now() - start;
  std::printf("figure: exit while connected took %.1f ms\n", std::chrono::duration<double, std::milli>(took).count());
  EXPECT_LT(took, std::chrono::milliseconds(KvTest::kHungMs));
  EXPECT_TRUE(server.Peer().WaitForDisconnections(1, KvTest::kMustHappenMs));
  EXPECT_EQ(CountBoxes(m_boxes, CAppController::kConnectionLostText), 0u);
}

TEST_F(MainFrameTest, TheLoginDialogOpensAndItsCancelStillConnects) {
  KvTest::CTradingServer server;
  Start();
  KvTest::PointAt(m_controller, server, false);
  Frame()->SetProgressPeriod(100);
  bool sawLogin = false;
  CModalScript script([&](wxDialog* dialog) {
    if (dynamic_cast<CConnectionDlg*>(dialog) == nullptr) return false;
    sawLogin = true;
    KvTest::SaveScreenshot(dialog, "frame_login");
    dialog->EndModal(wxID_CANCEL);
    return true;
  });
  Command(ID_FILE_CONNECT);
  EXPECT_TRUE(sawLogin);
  EXPECT_TRUE(m_controller.IsDataLoaded());
}

TEST_F(MainFrameTest, TheAboutBoxOpensAndCloses) {
  Start();
  bool sawAbout = false;
  CModalScript script([&](wxDialog* dialog) {
    sawAbout = dynamic_cast<CAboutDlg*>(dialog) != nullptr;
    dialog->EndModal(wxID_OK);
    return true;
  });
  Command(ID_APP_ABOUT);
  EXPECT_TRUE(sawAbout);
  EXPECT_TRUE(Platform::CModalDialogStack::Get()->Dialogs().empty());
}

// The settings sheet from the menu: its four pages in order, each shown and
// photographed; HTTPS chosen on the proxy page is saved on OK.
TEST_F(MainFrameTest, TheSettingsSheetShowsItsPagesAndSavesOnOk) {
  Start();
  CModalScript script([&](wxDialog* dialog) {
    auto* sheet = dynamic_cast<CSettingsDlg*>(dialog);
    if (sheet == nullptr) return false;
    EXPECT_EQ(sheet->GetTitle(), wxString(L"Настройки"));
    const wchar_t* pages[] = {L"Соединение", L"Прокси", L"Безопасность", L"Общие"};
    const char* shots[] = {"settings_connection", "settings_proxy", "settings_security", "settings_general"};
    EXPECT_EQ(sheet->GetSheet()->GetPageCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(sheet->GetSheet()->GetPageText(i), wxString(pages[i]));
      sheet->GetSheet()->SetSelection(i);
      KvTest::SaveScreenshot(sheet, shots[i]);
    }
    static_cast<wxChoice*>(sheet->GetProxyPage()->GetItem(IDC_PROXY_TYPE))->SetSelection(3);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    sheet->ProcessWindowEvent(ok);
    return true;
  });
  Command(ID_FILE_SETTINGS);
  EXPECT_TRUE(script.IsDone());
  CProgramConfig reloaded;
  EXPECT_EQ(reloaded.GetProxy().m_type, 3);
}

// A view that is a list of rows, as the table views are.
class CListView : public IWorkspaceView {
 public:
  explicit CListView(std::string name) : m_name(std::move(name)) {}
  std::unique_ptr<CConfigNode> SaveState() override { return CConfigNode::Create("table"); }
  bool RestoreState(CConfigNode*) override { return true; }
  void Create(CConfigNode*, HWND parent, const RECT& rect) override {
    m_list = new CBufferedListCtrl(Platform::FromHwnd(parent), wxPoint(rect.left, rect.top),
                                   wxSize(rect.right - rect.left, rect.bottom - rect.top));
    m_list->CreateGrid(8, 2, wxGrid::wxGridSelectRows);
    m_list->SelectListRow(3);
  }
  HWND GetHwnd() override { return Platform::ToHwnd(m_list); }
  void GetCaption(std::wstring& caption) override { caption = wxString::FromUTF8(m_name).ToStdWstring(); }
  CBufferedListCtrl* List() const { return m_list; }

 private:
  std::string m_name;
  CBufferedListCtrl* m_list = nullptr;
};

class CInstrumentSource : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override { markets = {{L"Акции", L"EQBR"}}; }
  void GetInstruments(const std::wstring&, CInstrumentList& instruments) override {
    instruments = {{L"Сбербанк", L"SBER"}};
  }
};

// A click where the pointer is put on the middle of the window, as a user's.
void Click(wxWindow* window) {
  wxUIActionSimulator mouse;
  EXPECT_TRUE(KvTest::MovePointerTo(
      mouse, window->GetScreenPosition() + wxPoint(window->GetSize().x / 2, window->GetSize().y / 2)));
  mouse.MouseClick();
}

class MainFrameFocusTest : public MainFrameTest {
 protected:
  MainFrameFocusTest() {
    m_app.GetViews().Register(EViewKind::kTable, [this](COrderBookFeed*) {
      return std::make_unique<CListView>("list " + std::to_string(++m_lists));
    });
    m_app.GetViews().SetInstrumentListEditor([this](wxWindow* parent) {
      CInstrumentSource source;
      CInstrumentsDlg dialog(parent, source, *m_controller.GetConfig());
      return dialog.DoModal() == IDOK;
    });
  }
  // The frame, and a menu a failed test left open, go while the handlers' fixture stands.
  ~MainFrameFocusTest() override { KvTest::DestroyAllTopLevels(); }
  CListView* Open(int command) {
    Command(command);
    return dynamic_cast<CListView*>(Manager()->FindByCommand(command));
  }
  CFillBitmapButton* BarButton(int id) {
    auto* bar = static_cast<CViewCaptionBar*>(Frame()->GetChildView()->FindWindow(Platform::ToWxId(IDD_CAPTIONBAR)));
    return bar->GetButton(id);
  }
  // The keys reach the view's list: Down walks on from its selected row.
  // Fatal: the cases after a lost focus would only wait for it again.
  void ExpectKeysIn(CListView* view, const std::string& where) {
    CBufferedListCtrl* list = view->List();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return list->HasFocus(); }, KvTest::kMustHappenMs))
        << where << ": the focus is in " << Name(wxWindow::FindFocus());
    const int row = list->GetCurrentRow();
    wxUIActionSimulator().Char(row + 1 < list->GetNumberRows() ? WXK_DOWN : WXK_UP);
    ASSERT_TRUE(KvTest::PumpUntil([&] { return list->GetCurrentRow() != row; }, KvTest::kMustHappenMs))
        << where << ": the arrow did not walk the rows";
  }

  // The caption bar's button or the view's list that has the focus; null for neither.
  wxWindow* FocusStop(CListView* view) {
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr) return nullptr;
    if (view->List()->IsDescendant(focus)) return view->List();
    for (int id : {IDC_CAPTION_CHOOSE, IDC_CAPTION_PREVIOUS, IDC_CAPTION_NEXT, IDC_CAPTION_CLOSE})
      if (focus == BarButton(id)) return focus;
    return nullptr;
  }
  // Presses the key with the focus in the view and waits for it to move on.
  wxWindow* Press(CListView* view, int key, int modifiers) {
    wxWindow* from = FocusStop(view);
    wxUIActionSimulator().Char(key, modifiers);
    KvTest::PumpUntil([&] { return FocusStop(view) != from; }, KvTest::kMustHappenMs);
    return FocusStop(view);
  }
  static std::string Name(wxWindow* window) { return window ? KvTest::Describe(*window) : "nothing"; }
  // A dialog just shown takes the keys: a key pressed before would go to the frame.
  static void ExpectKeysInDialog(wxDialog* dialog, const std::string& where) {
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return wxWindow::FindFocus() != nullptr && wxGetTopLevelParent(wxWindow::FindFocus()) == dialog; },
        KvTest::kMustHappenMs))
        << where << ": the dialog did not take the keys, " << Name(wxWindow::FindFocus()) << " has them";
  }

  // Tab to the caption bar's "v" and Space open the all-instruments dialog,
  // and Escape closes it once it has the keys.
  void OpenAllInstrumentsAndEscape(CListView* view) {
    bool opened = false;
    CModalScript script([&](wxDialog* dialog) {
      if (!dialog->IsShownOnScreen()) return false;
      opened = dynamic_cast<CInstrumentsDlg*>(dialog) != nullptr;
      ExpectKeysInDialog(dialog, "all instruments");
      wxUIActionSimulator().Char(WXK_ESCAPE);
      return true;
    });
    for (int i = 0; i < 5 && FocusStop(view) != BarButton(IDC_CAPTION_CHOOSE); ++i) Press(view, WXK_TAB, wxMOD_NONE);
    ASSERT_EQ(FocusStop(view), BarButton(IDC_CAPTION_CHOOSE)) << "Tab did not reach v";
    wxUIActionSimulator().Char(WXK_SPACE);
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return script.IsDone() && Platform::CModalDialogStack::Get()->Dialogs().empty(); },
        KvTest::kMustHappenMs))
        << (script.IsDone() ? "Escape did not close the dialog" : "Space on v opened no dialog");
    EXPECT_TRUE(opened) << "Space on v opened another dialog";
  }

  // The frame is told when a menu opens and which item its arrows highlight.
  void WatchMenus() {
    Frame()->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
      event.Skip();
      m_menuOpen = true;
    });
    Frame()->Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
      event.Skip();
      m_highlighted = event.GetMenuId();
    });
  }

  // The menu item highlighted, as a failure names it.
  std::string Highlighted() {
    const wxMenuItem* item = Frame()->GetMenuBar()->FindItem(m_highlighted);
    return item != nullptr ? item->GetItemLabelText().utf8_string() : "nothing";
  }

  int m_lists = 0;
  bool m_menuOpen = false;
  int m_highlighted = wxID_NONE;
};

// However the dialog closes, the keys go back to the view: its arrows walk
// its rows at once. Each dialog is opened as a keyboard user opens it: Tab to
// the caption bar's "v" and Space or Return on it, or from there the menu
// with F10, so the keys are on the caption bar, not the list, as it opens.
TEST_F(MainFrameFocusTest, TheKeysReturnToTheActiveViewWhenADialogCloses) {
  Start();
  WatchMenus();
  CListView* quotes = Open(ID_QUOTES);
  ASSERT_NE(quotes, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(quotes, "opened"));
  wxWindow* choose = BarButton(IDC_CAPTION_CHOOSE);
  // A key and what it brings, awaited before the next key; the last opens the dialog.
  struct KeyStep {
    int code;
    std::string brings;
    std::function<bool()> arrived;  // empty for the last
  };
  // Tab from the list to "v", then the keys.
  auto keys = [&](std::vector<KeyStep> steps) {
    return [this, quotes, choose, steps] {
      ASSERT_EQ(Press(quotes, WXK_TAB, wxMOD_NONE), choose) << "Tab went to " << Name(wxWindow::FindFocus());
      m_menuOpen = false;
      m_highlighted = wxID_NONE;
      for (const KeyStep& step : steps) {
        wxUIActionSimulator().Char(step.code);
        if (step.arrived) {
          ASSERT_TRUE(KvTest::PumpUntil(step.arrived, KvTest::kMustHappenMs))
              << "no " << step.brings << "; highlighted: " << Highlighted();
        }
      }
    };
  };
  // F10 opens the File menu with no item chosen; Down walks "Соединиться",
  // "Настройки", then past a separator "О KvClient...".
  const KeyStep f10 = {WXK_F10, "File menu", [this] { return m_menuOpen; }};
  auto down = [this](int command, const char* item) {
    return KeyStep{WXK_DOWN, std::string("\"") + item + "\" highlighted",
                   [this, command] { return m_highlighted == Platform::ToWxId(command); }};
  };
  const std::vector<KeyStep> settings = {f10, down(ID_FILE_CONNECT, "Соединиться"),
                                         down(ID_FILE_SETTINGS, "Настройки"), {WXK_RETURN, "", {}}};
  const std::vector<KeyStep> about = {f10, down(ID_FILE_CONNECT, "Соединиться"), down(ID_FILE_SETTINGS, "Настройки"),
                                      down(ID_APP_ABOUT, "О KvClient..."), {WXK_RETURN, "", {}}};
  const std::vector<KeyStep> space = {{WXK_SPACE, "", {}}};
  const std::vector<KeyStep> enter = {{WXK_RETURN, "", {}}};
  auto instruments = [](wxDialog* dialog) { return dynamic_cast<CInstrumentsDlg*>(dialog) != nullptr; };
  auto escape = [](wxDialog*) { wxUIActionSimulator().Char(WXK_ESCAPE); };
  auto click = [](int id) { return [id](wxDialog* dialog) { Click(dialog->FindWindow(id)); }; };
  const struct {
    const char* name;
    std::function<void()> open;  // returns once the dialog has closed
    std::function<bool(wxDialog*)> opened;  // the dialog is the one meant
    std::function<void(wxDialog*)> close;
  } cases[] = {
      {"all instruments by Space, Escape", keys(space), instruments, escape},
      {"all instruments by Return, Cancel", keys(enter), instruments, click(wxID_CANCEL)},
      {"all instruments by Space, OK", keys(space), instruments, click(wxID_OK)},
      {"settings from the menu, Escape", keys(settings),
       [](wxDialog* dialog) { return dynamic_cast<CSettingsDlg*>(dialog) != nullptr; }, escape},
      {"about from the menu, OK", keys(about),
       [](wxDialog* dialog) { return dynamic_cast<CAboutDlg*>(dialog) != nullptr; }, click(wxID_OK)},
  };
  for (const auto& c : cases) {
    bool closing = false;
    CModalScript script([&](wxDialog* dialog) {
      // Once, after the dialog has taken the keys.
      if (closing || !dialog->IsShownOnScreen()) return false;
      closing = true;
      EXPECT_TRUE(c.opened(dialog)) << c.name << ": " << dialog->GetTitle();
      ExpectKeysInDialog(dialog, c.name);
      c.close(dialog);
      return true;
    });
    ASSERT_NO_FATAL_FAILURE(c.open()) << c.name;
    ASSERT_TRUE(KvTest::PumpUntil([&] { return closing && Platform::CModalDialogStack::Get()->Dialogs().empty(); },
                                  KvTest::kMustHappenMs))
        << c.name << (closing ? ": the dialog did not close" : ": no dialog opened");
    ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(quotes, c.name));
  }
}

// With no window manager a window closed with the keys leaves the X focus on
// the root, and the frame shown after it gets them only through the pointer
// over it; a dialog closing over it must still give them back to the view.
TEST_F(MainFrameFocusTest, TheKeysReturnToTheViewWhenADialogClosesOverAFrameThatHadThemByThePointer) {
  auto* before = new wxFrame(nullptr, wxID_ANY, "before");
  before->Show();
  before->Raise();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return before->IsActive(); }, KvTest::kMustHappenMs));
  ASSERT_TRUE(KvTest::DestroyTopLevel(before));
  Start();
  CListView* quotes = Open(ID_QUOTES);
  ASSERT_NE(quotes, nullptr);
  wxUIActionSimulator user;
  wxWindow* close = BarButton(IDC_CAPTION_CLOSE);
  ASSERT_TRUE(KvTest::MovePointerTo(user, close->GetScreenPosition() + close->GetSize() / 2));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(quotes, "opened"));
  ASSERT_NO_FATAL_FAILURE(OpenAllInstrumentsAndEscape(quotes));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(quotes, "all instruments, Escape"));
}

// A view brought forward by the caption bar's buttons or a menu command takes the keys.
TEST_F(MainFrameFocusTest, TheKeysGoToTheViewActivatedByTheCaptionBarOrAMenuCommand) {
  Start();
  CListView* quotes = Open(ID_QUOTES);
  CListView* portfolio = Open(ID_PORTFOLIO);
  CListView* orders = Open(ID_ORDERS);
  ASSERT_TRUE(quotes != nullptr && portfolio != nullptr && orders != nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(orders, "opened by its command"));
  Click(BarButton(IDC_CAPTION_PREVIOUS));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(portfolio, "<"));
  Click(BarButton(IDC_CAPTION_NEXT));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(orders, ">"));
  Command(ID_QUOTES);
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(quotes, "brought forward by its command"));
  Click(BarButton(IDC_CAPTION_CLOSE));
  ASSERT_TRUE(
      KvTest::PumpUntil([&] { return Manager()->FindByCommand(ID_QUOTES) == nullptr; }, KvTest::kMustHappenMs));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(portfolio, "x"));
}

// Tab and Shift+Tab walk from the list to the caption bar's buttons in
// their order and back round to the list, and leave its selected row as it
// was: the arrows walk on from it.
TEST_F(MainFrameFocusTest, TabWalksTheListAndTheCaptionBarRoundAndKeepsTheSelectedRow) {
  Start();
  CListView* quotes = Open(ID_QUOTES);
  ASSERT_NE(quotes, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(quotes, "opened"));
  const int row = quotes->List()->GetCurrentRow();
  ASSERT_GE(row, 0);
  wxWindow* list = quotes->List();
  const struct {
    int modifiers;
    std::vector<wxWindow*> stops;
  } walks[] = {
      {wxMOD_NONE,
       {BarButton(IDC_CAPTION_CHOOSE), BarButton(IDC_CAPTION_PREVIOUS), BarButton(IDC_CAPTION_NEXT),
        BarButton(IDC_CAPTION_CLOSE), list}},
      {wxMOD_SHIFT,
       {BarButton(IDC_CAPTION_CLOSE), BarButton(IDC_CAPTION_NEXT), BarButton(IDC_CAPTION_PREVIOUS),
        BarButton(IDC_CAPTION_CHOOSE), list}},
  };
  for (const auto& walk : walks) {
    const std::string how = walk.modifiers == wxMOD_SHIFT ? "Shift+Tab" : "Tab";
    for (wxWindow* expected : walk.stops) {
      wxWindow* from = FocusStop(quotes);
      wxWindow* at = Press(quotes, WXK_TAB, walk.modifiers);
      EXPECT_EQ(at, expected) << how << " from " << Name(from) << " went to " << Name(wxWindow::FindFocus());
      const wxArrayInt selected = quotes->List()->GetSelectedRows();
      ASSERT_EQ(selected.size(), 1u) << how << " to " << Name(at) << " dropped the selected row";
      EXPECT_EQ(selected[0], row) << how << " to " << Name(at);
      if (expected == walk.stops.front()) {
        at->Update();
        KvTest::SaveScreenshot(Frame()->GetChildView(), "caption_bar_focus_" + how);
      }
    }
  }
  wxUIActionSimulator().Char(WXK_DOWN);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return quotes->List()->GetCurrentRow() == row + 1; }, KvTest::kMustHappenMs))
      << "Down went to row " << quotes->List()->GetCurrentRow() << ", not on from " << row;
}

// A caption bar's button reached with Tab does with Space or Enter what a tap
// does, and the keys then go to the active view.
TEST_F(MainFrameFocusTest, SpaceOrEnterOnACaptionBarButtonDoesWhatATapDoes) {
  Start();
  CListView* quotes = Open(ID_QUOTES);
  CListView* portfolio = Open(ID_PORTFOLIO);
  ASSERT_TRUE(quotes != nullptr && portfolio != nullptr);
  const struct {
    const char* name;
    CListView* before;
    int button;
    int key;
    std::function<bool()> done;
    CListView* after;
  } cases[] = {
      {"Enter on <", portfolio, IDC_CAPTION_PREVIOUS, WXK_RETURN,
       [&] { return Manager()->GetActiveView() == quotes; }, quotes},
      {"Space on >", quotes, IDC_CAPTION_NEXT, WXK_SPACE,
       [&] { return Manager()->GetActiveView() == portfolio; }, portfolio},
      {"Space on x", portfolio, IDC_CAPTION_CLOSE, WXK_SPACE,
       [&] { return Manager()->FindByCommand(ID_PORTFOLIO) == nullptr; }, quotes},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(c.before, std::string(c.name) + ", before"));
    for (int i = 0; i < 5 && FocusStop(c.before) != BarButton(c.button); ++i) Press(c.before, WXK_TAB, wxMOD_NONE);
    ASSERT_EQ(FocusStop(c.before), BarButton(c.button)) << c.name << ": Tab did not reach the button";
    wxUIActionSimulator().Char(c.key);
    ASSERT_TRUE(KvTest::PumpUntil(c.done, KvTest::kMustHappenMs)) << c.name << ": the button did nothing";
    ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(c.after, std::string(c.name) + ", after"));
  }

  // "v" opens the all-instruments dialog; Escape closes it and the keys come back.
  ASSERT_NO_FATAL_FAILURE(OpenAllInstrumentsAndEscape(quotes));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysIn(quotes, "all instruments, Escape"));
}

}  // namespace

// The main frame's commands without its window: views by command, connecting
// and disconnecting against the trading server, the questions and the
// teardown.

#include "app/frame/FrameCommands.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/frame/WindowManager.h"
#include "app/res/Resource.h"
#include "controller/ControllerDataSource.h"
#include "controller/SubscriptionRegistry.h"
#include "tabledb/Table.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/app/frame/WorkspaceFakes.h"

namespace {

using KvTest::CountBoxes;
using KvTest::DrainUntil;

// Dialogs as a script answers them; the progress dialog runs a function
// while it is "up", as the real one lets the drain run.
class CScriptedDialogs : public IFrameDialogs {
 public:
  // Counts the login requests and returns the scripted answer, so a test can cancel the login.
  int ShowLogin() override {
    ++logins;
    return loginResult;
  }
  // With no scripted function the dialog ends at once with IDOK, and no data has been waited for.
  int ShowProgress() override {
    ++progresses;
    return progress ? progress() : IDOK;
  }
  // When pickOk is false the outputs stay untouched and false reads as a cancelled picker.
  bool PickInstrument(std::wstring& market, CInstrument& instrument) override {
    ++picks;
    if (!pickOk) return false;
    market = pickMarket;
    instrument = pickInstrument;
    return true;
  }
  // listApplied decides whether the quotes are asked for again or left as they were.
  bool EditInstrumentList() override {
    ++listEdits;
    return listApplied;
  }
  void ShowSettings() override { ++settings; }
  void ShowAbout() override { ++abouts; }

  // By default the login and progress succeed, the picker cancels and the list is applied.
  int loginResult = IDOK;
  std::function<int()> progress;
  bool pickOk = false;
  bool listApplied = true;
  std::wstring pickMarket = L"EQBR";
  CInstrument pickInstrument{L"Сбербанк", L"SBER"};
  int logins = 0, progresses = 0, picks = 0, listEdits = 0, settings = 0, abouts = 0;
};

// m_controller, m_boxes, m_made, m_restores and m_directory come from CFrameTestBase. The fixture
// adds fake windows, a local trading server and the scripted dialogs.
class FrameCommands : public testing::Test, public KvTest::CFrameTestBase {
 protected:
  // The window manager must exist before any command runs, because every view command goes through
  // it.
  FrameCommands() : m_commands(m_controller, m_dialogs) { m_controller.CreateWindowManager(nullptr, RECT{}); }

  CWindowManager& Manager() { return *dynamic_cast<CWindowManager*>(m_controller.GetWindowManager()); }
  // The static_cast relies on every view here being made as a KvTest::CNodeView.
  KvTest::CNodeView* Active() { return static_cast<KvTest::CNodeView*>(Manager().GetActiveView()); }
  // Connects through the command, the progress dialog waiting for the data.
  void ConnectAndLoad() {
    // If DrainUntil gives up before the data arrives, the progress ends with IDCANCEL.
    m_dialogs.progress = [&] {
      return DrainUntil(m_controller, [&] { return m_controller.IsDataLoaded(); }) ? IDOK : IDCANCEL;
    };
    m_commands.OnConnect();
    // A fatal assertion in a void helper returns only from the helper, so the calling test still
    // goes on.
    ASSERT_TRUE(m_controller.IsDataLoaded());
  }
  bool DrainUntilDisconnected() {
    // The queue must also be empty, so that no queued work is still pending when the test checks
    // what followed the disconnect.
    return DrainUntil(m_controller, [&] { return !m_controller.IsConnected() && m_controller.GetQueueLength() == 0; });
  }

  KvTest::CFakeWindows m_windows;
  KvTest::CTradingServer m_server;
  // Members are built in declaration order, so m_dialogs exists before m_commands is constructed
  // from it.
  CScriptedDialogs m_dialogs;
  CFrameCommands m_commands;
};

struct ViewCommandCase {
  int command;
  const char* node;
  const char* attribute;
  const char* value;
};
// Each case gives the node name a command's view must have and, except for the new order, one
// attribute and its value.
const ViewCommandCase kViewCommands[] = {
    {ID_QUOTES, "table", "composite", "1"},     {ID_PORTFOLIO, "table", "composite", "10"},
    {ID_ORDERS, "table", "composite", "11"},    {ID_TRADES, "table", "composite", "12"},
    {ID_STOPLOSSES, "table", "composite", "14"}, {ID_TAKEPROFITS, "table", "composite", "15"},
    {ID_MARGIN, "table", "table", "MARGIN"},    {ID_NEW_ORDER, "order", nullptr, nullptr},
};

TEST_F(FrameCommands, EachViewCommandOpensOneViewAndThenOnlyBringsItBack) {
  for (const ViewCommandCase& c : kViewCommands) {
    ASSERT_TRUE(m_commands.OnCommand(c.command));
    KvTest::CNodeView* opened = Active();
    ASSERT_NE(opened, nullptr) << c.command;
    EXPECT_EQ(opened->Node()->GetName(), c.node) << c.command;
    if (c.attribute != nullptr) {
      EXPECT_EQ(opened->Node()->GetAttribute(c.attribute), c.value) << c.command;
    }
    // The opened view is bound to its command, which is what the second pass uses to find it.
    EXPECT_EQ(Manager().FindByCommand(c.command), opened);
  }
  const size_t made = m_made.size();
  EXPECT_EQ(made, std::size(kViewCommands));
  // The second pass only brings each bound view to the front; m_made must not grow.
  for (const ViewCommandCase& c : kViewCommands) {
    IWorkspaceView* bound = Manager().FindByCommand(c.command);
    m_commands.OnCommand(c.command);
    EXPECT_EQ(Manager().GetActiveView(), bound) << c.command;
  }
  EXPECT_EQ(m_made.size(), made);
}

// Two instruments are configured under EQBR. The registry counts subscriptions by table, column 1
// and value.
TEST_F(FrameCommands, QuotesAreSubscribedOnceWhenTheirViewOpens) {
  (*m_controller.GetInstrumentsConfig())[L"EQBR"] = {{L"SBER", L"Сбербанк"}, {L"GAZP", L"Газпром"}};
  KvTest::PointAt(m_controller, m_server);
  ConnectAndLoad();
  CSubscriptionRegistry& registry = *m_controller.GetSubscriptionRegistry();
  EXPECT_EQ(registry.GetCount(L"QUOTES_EQBR", 1, CValue("SBER")), 0);
  m_commands.OnCommand(ID_QUOTES);
  EXPECT_EQ(registry.GetCount(L"QUOTES_EQBR", 1, CValue("SBER")), 1);
  // Switching views and reopening the quotes must leave the count at 1.
  m_commands.OnCommand(ID_PORTFOLIO);
  m_commands.OnCommand(ID_QUOTES);
  EXPECT_EQ(registry.GetCount(L"QUOTES_EQBR", 1, CValue("SBER")), 1);
  // The subscription reaches the server, which ends up holding two conditions.
  EXPECT_TRUE(DrainUntil(m_controller, [&] { return m_server.GetConditions().size() == 2; }));
}

// The quotes are asked for again (their table cleared first) only when the
// list was applied: a cancelled list leaves the view's rows, and so what the
// user selected in it, as they were.
TEST_F(FrameCommands, TheQuotesFollowAnAppliedInstrumentListAndACancelledOneLeavesThem) {
  (*m_controller.GetInstrumentsConfig())[L"EQBR"] = {{L"SBER", L"Сбербанк"}, {L"GAZP", L"Газпром"}};
  KvTest::PointAt(m_controller, m_server);
  ConnectAndLoad();
  m_commands.OnCommand(ID_QUOTES);
  KvDb2::CTable* quotes = m_controller.GetDataSource()->GetTable("QUOTES_EQBR*");
  ASSERT_NE(quotes, nullptr);
  // Both configured instruments must arrive as rows before the list is edited.
  ASSERT_TRUE(DrainUntil(m_controller, [&] { return quotes->GetRowCount() == 2; }));
  m_dialogs.listApplied = false;
  m_commands.ChooseInstrument();
  EXPECT_EQ(m_dialogs.listEdits, 1);
  // A list that is not applied keeps the rows.
  EXPECT_EQ(quotes->GetRowCount(), 2u);
  m_dialogs.listApplied = true;
  m_commands.ChooseInstrument();
  EXPECT_EQ(m_dialogs.listEdits, 2);
  // An applied list clears the table at once, and the rows then come back.
  EXPECT_EQ(quotes->GetRowCount(), 0u);
  EXPECT_TRUE(DrainUntil(m_controller, [&] { return quotes->GetRowCount() == 2; }));
}

TEST_F(FrameCommands, PickerCancelOpensNothingAndOkOpensTheChosenInstrument) {
  // Each view command is tried first with the picker cancelled, then with it answered.
  for (int command : {ID_ORDERBOOK, ID_CHART}) {
    m_dialogs.pickOk = false;
    m_commands.OnCommand(command);
    EXPECT_EQ(Manager().FindByCommand(command), nullptr);
    m_dialogs.pickOk = true;
    m_commands.OnCommand(command);
    auto* view = static_cast<KvTest::CNodeView*>(Manager().FindByCommand(command));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Node()->GetName(), command == ID_ORDERBOOK ? "orderbook" : "graph");
    EXPECT_EQ(view->Node()->GetAttribute("market"), "EQBR");
    // The rows of books and charts carry I_NAME, in code page 1251.
    EXPECT_EQ(view->Node()->GetAttribute("shortname"), "\xD1\xE1\xE5\xF0\xE1\xE0\xED\xEA");
  }
  // Open ones come forward without the picker.
  const int picks = m_dialogs.picks;
  m_commands.OnCommand(ID_ORDERBOOK);
  EXPECT_EQ(m_dialogs.picks, picks);
  EXPECT_EQ(Manager().GetActiveView(), Manager().FindByCommand(ID_ORDERBOOK));
  // One view per command, although each command was issued more than once.
  EXPECT_EQ(m_made.size(), 2u);
}

TEST_F(FrameCommands, ChoosingAnotherInstrumentReopensTheActiveViewOnIt) {
  m_dialogs.pickOk = true;
  m_commands.OnCommand(ID_CHART);
  auto* chart = static_cast<KvTest::CNodeView*>(Manager().FindByCommand(ID_CHART));
  // m_restores counts how often a view is reopened. Picking the chart's own instrument again must
  // not change it.
  const int restores = m_restores;
  // The same instrument again changes nothing.
  m_commands.ChooseInstrument();
  EXPECT_EQ(m_restores, restores);
  m_dialogs.pickMarket = L"FUTS";
  m_dialogs.pickInstrument = CInstrument(L"RTS", L"RIZ6");
  // A different market and instrument reopen the active chart once, with the new market and short
  // name in its node.
  m_commands.ChooseInstrument();
  EXPECT_EQ(m_restores, restores + 1);
  EXPECT_EQ(chart->Node()->GetAttribute("market"), "FUTS");
  EXPECT_EQ(chart->Node()->GetAttribute("shortname"), "RTS");
  // The quotes view's "v" edits the list and asks for it again.
  m_commands.OnCommand(ID_QUOTES);
  m_commands.ChooseInstrument();
  // The chart choices went through the picker, so this is the list's first edit.
  EXPECT_EQ(m_dialogs.listEdits, 1);
}

TEST_F(FrameCommands, ConnectingWhileConnectedDisconnectsWithoutTheLostConnectionBox) {
  KvTest::PointAt(m_controller, m_server);
  ConnectAndLoad();
  // No login dialog is shown here, because the stored user is used.
  EXPECT_EQ(m_dialogs.logins, 0);
  // OnConnect while connected disconnects, and that disconnect is not reported as lost.
  m_commands.OnConnect();
  ASSERT_TRUE(DrainUntilDisconnected());
  EXPECT_EQ(CountBoxes(m_boxes, CAppController::kConnectionLostText), 0u);
  // The next connection that is lost is reported again.
  ConnectAndLoad();
  // A close from the server side is a lost connection and must give exactly one box.
  m_server.Peer().CloseConnection();
  ASSERT_TRUE(DrainUntilDisconnected());
  EXPECT_EQ(CountBoxes(m_boxes, CAppController::kConnectionLostText), 1u);
}

TEST_F(FrameCommands, CancellingTheLoginStillConnectsWithTheStoredUser) {
  // With the third argument false, the login dialog is asked for once.
  KvTest::PointAt(m_controller, m_server, false);
  m_dialogs.loginResult = IDCANCEL;
  ConnectAndLoad();
  EXPECT_EQ(m_dialogs.logins, 1);
  // Exactly one frame with these bytes, holding the stored name and secret, reaches the server.
  EXPECT_EQ(m_server.Peer().CountFrames(std::string("\x1C" "100\x1D" "1\x1Fuser\x1Fsecret\x1C")), 1u);
}

TEST_F(FrameCommands, CancellingTheProgressDisconnectsWithoutTheLostConnectionBox) {
  KvTest::PointAt(m_controller, m_server);
  // The progress is cancelled only after the connection is up.
  m_dialogs.progress = [&] {
    EXPECT_TRUE(DrainUntil(m_controller, [&] { return m_controller.IsConnected(); }));
    return IDCANCEL;
  };
  m_commands.OnConnect();
  ASSERT_TRUE(DrainUntilDisconnected());
  EXPECT_FALSE(m_controller.IsDataLoaded());
  EXPECT_EQ(CountBoxes(m_boxes, CAppController::kConnectionLostText), 0u);
  // The flag stays set after the cancel, so a later loss is still reported.
  EXPECT_TRUE(m_controller.GetShowConnectionLost());
}

// The progress ends with Cancel also when the connection is gone; that loss
// is reported, and the report of the next one is not silenced.
TEST_F(FrameCommands, AConnectionLostDuringTheLoadIsReported) {
  KvTest::PointAt(m_controller, m_server);
  // The server accepts, waits for at least two frames, then drops the connection before the
  // progress is cancelled.
  m_dialogs.progress = [&] {
    EXPECT_TRUE(m_server.Peer().WaitForConnections(1, KvTest::kMustHappenMs));
    EXPECT_TRUE(DrainUntil(m_controller, [&] { return m_server.Peer().GetFrames().size() >= 2; }));
    m_server.Peer().CloseConnection();
    EXPECT_TRUE(DrainUntil(m_controller, [&] { return !m_controller.IsConnected(); }));
    return IDCANCEL;
  };
  m_commands.OnConnect();
  ASSERT_TRUE(DrainUntilDisconnected());
  EXPECT_EQ(CountBoxes(m_boxes, CAppController::kConnectionLostText), 1u);
  EXPECT_TRUE(m_controller.GetShowConnectionLost());
}

TEST_F(FrameCommands, ASecurityObjectThatCannotBeMadeShowsErrorAndDoesNotConnect) {
  KvTest::PointAt(m_controller, m_server);
  CSecuritySettings& security = m_controller.GetConfig()->GetSecurity();
  // Type 1 with a key store file that does not exist: making the security object fails before any
  // connection.
  security.m_type = 1;
  security.m_keyStore = (m_directory.Path() / "missing.key").wstring();
  security.m_ownKey = L"user";
  security.m_serverKey = L"server";
  m_commands.OnConnect();
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].caption, L"error");
  EXPECT_EQ(m_boxes.Shown()[0].style & MB_ICONMASK, MB_ICONHAND);
  EXPECT_EQ(m_dialogs.progresses, 0);
  EXPECT_FALSE(m_controller.IsConnected());
  // Waits 200 ms for a connection that must not come.
  EXPECT_FALSE(m_server.Peer().WaitForConnections(1, 200));
}

TEST_F(FrameCommands, TheQuestionsAskAndOnlyYesAgrees) {
  // Member function pointers let one loop cover both questions and both answers.
  struct QuestionCase { bool (CFrameCommands::*ask)(); const wchar_t* text; int answer; bool agreed; };
  const QuestionCase cases[] = {
      {&CFrameCommands::ConfirmClose, CFrameCommands::kCloseQuestion, IDYES, true},
      {&CFrameCommands::ConfirmClose, CFrameCommands::kCloseQuestion, IDNO, false},
      {&CFrameCommands::ConfirmMinimise, CFrameCommands::kMinimiseQuestion, IDYES, true},
      {&CFrameCommands::ConfirmMinimise, CFrameCommands::kMinimiseQuestion, IDNO, false},
  };
  for (const QuestionCase& c : cases) {
    // Built inside the loop, each scripted set answers once and records only its own box.
    KvTest::CScriptedMessageBoxes boxes({c.answer});
    EXPECT_EQ((m_commands.*c.ask)(), c.agreed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, c.text);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Внимание!");
    EXPECT_EQ(boxes.Shown()[0].style & MB_TYPEMASK, MB_YESNO);
  }
}

TEST_F(FrameCommands, TeardownSavesTheWorkspaceThenDestroysTheViewsOnce) {
  m_commands.OnCommand(ID_PORTFOLIO);
  m_commands.Teardown();
  // Teardown releases the window manager.
  EXPECT_EQ(m_controller.GetWindowManager(), nullptr);
  const std::string saved = KvTest::ReadFile(m_directory.File("zid_wrksp.xml"));
  EXPECT_NE(saved.find("<table"), std::string::npos);
  // The saved workspace holds the portfolio's table node and its id attribute.
  EXPECT_NE(saved.find("id=\"32782\""), std::string::npos);
  // Again: nothing is written over the saved views.
  m_commands.Teardown();
  // A second Teardown leaves the saved file byte for byte as it was.
  EXPECT_EQ(KvTest::ReadFile(m_directory.File("zid_wrksp.xml")), saved);
}

TEST_F(FrameCommands, AFailedStartDiscardsTheViewsWithoutSaving) {
  m_commands.OnCommand(ID_PORTFOLIO);
  // Discard also releases the manager, but no workspace file is written.
  m_commands.Discard();
  EXPECT_EQ(m_controller.GetWindowManager(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_directory.File("zid_wrksp.xml")));
}

}  // namespace

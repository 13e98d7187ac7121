/*
 * Drives a CTestWindowManager over fake windows, a fake view factory and a recorded caption bar.
 * Each test checks the result in three ways: which live views are visible and whether that view is
 * the active one, what the caption record holds, and the XML the manager saves. Views come from
 * config nodes whose element name picks the kind and whose name attribute becomes the caption. The
 * tests cover opening, stepping, closing, saving and restoring, including the empty and refused
 * cases.
 */
#include "app/frame/WindowManager.h"

#include <gtest/gtest.h>

#include "tests/app/frame/WorkspaceFakes.h"

namespace {

// The members are declared in the order they must live: the fake windows are installed before the
// manager exists. The manager is destroyed first, while the factory's live list, which each view
// erases itself from, still exists.
class WindowManagerTest : public testing::Test {
 protected:
  // A factory that refuses the node's type yields nullptr, and then no command is bound; a command
  // of 0 leaves the view unbound.
  IWorkspaceView* Open(const char* type, const char* name, int command = 0) {
    auto node = CConfigNode::Create(type);
    node->SetAttribute("name", std::string_view(name));
    IWorkspaceView* view = m_manager.AddView(node.get());
    if (view != nullptr && command != 0) m_manager.BindCommand(view, command);
    return view;
  }
  // Builds the names of the visible views in creation order, marking each one that is not the
  // active view. An expected plain name therefore means exactly that one view is visible and it is
  // the active one.
  std::string Shown() {
    IWorkspaceView* active = m_manager.GetActiveView();
    std::string shown;
    for (CFakeView* view : m_factory.m_alive) {
      if (!IsWindowVisible(view->GetHwnd())) continue;
      shown += view->Name();
      if (view != active) shown += "(not active)";
    }
    return shown;
  }
  std::string Saved() {
    std::string text;
    m_manager.SaveState()->Write(text, 0);
    return text;
  }

  using CFakeView = KvTest::CFakeView;
  KvTest::CFakeWindows m_windows;
  KvTest::CFakeViewFactory m_factory;
  KvTest::CaptionRecord m_caption;
  KvTest::CTestWindowManager m_manager{&m_factory, &m_caption};
};

// The client area is 240 by 268 and the bar is 20 high, so the newest view fills the rest: top 20,
// bottom 268, right 240. Command 32788 is not one that shows the choose button.
TEST_F(WindowManagerTest, NewViewIsTheOneShownBelowTheCaptionBar) {
  Open("table", "quotes", 32779);
  Open("order", "order", 32788);
  EXPECT_EQ(Shown(), "order");
  EXPECT_EQ(m_caption.title, L"order");
  EXPECT_FALSE(m_caption.chooseShown);
  EXPECT_EQ(m_manager.GetActiveId(), 32788);
  const RECT& rect = m_factory.m_alive[1]->Rect();
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.bottom, 268);
  EXPECT_EQ(rect.right, 240);
}

// After c is opened, c is active; Next wraps from c to a, and Previous wraps from a back to c.
TEST_F(WindowManagerTest, NextAndPreviousWrapAround) {
  IWorkspaceView* first = Open("table", "a");
  Open("table", "b");
  Open("table", "c");
  const char* kSteps[][2] = {{">", "a"}, {">", "b"}, {"<", "a"}, {"<", "c"}, {">", "a"}};
  for (const auto& step : kSteps) {
    if (step[0][0] == '>') m_manager.Next(); else m_manager.Previous();
    EXPECT_EQ(Shown(), step[1]) << step[0];
  }
  EXPECT_EQ(m_manager.GetActiveView(), first);
}

// Closing b, in the middle, activates its successor c. Closing c, now the last, activates the new
// last view a. Closing a leaves no view, an empty title and no choose button.
TEST_F(WindowManagerTest, ClosingActivatesTheSuccessorOrTheNewLast) {
  Open("table", "a");
  Open("table", "b");
  Open("table", "c");
  m_manager.Previous();  // b
  HWND closed = m_manager.GetActiveView()->GetHwnd();
  m_manager.CloseWindow();
  EXPECT_TRUE(m_windows.IsDestroyed(closed));
  EXPECT_EQ(Shown(), "c");
  m_manager.CloseWindow();
  EXPECT_EQ(Shown(), "a");
  EXPECT_EQ(m_caption.title, L"a");
  m_manager.CloseWindow();
  EXPECT_EQ(m_factory.m_alive.size(), 0u);
  EXPECT_EQ(m_caption.title, L"");
  EXPECT_FALSE(m_caption.chooseShown);
  EXPECT_EQ(m_manager.GetActiveView(), nullptr);
  m_manager.Next();  // nothing to show, nothing happens
}

// Each Open makes the new view active, so the caption follows its command, and only 32779, 32780
// and 32781 show the choose button. After the loop the view with command 0 is active, and Next
// wraps to the first, 32779.
TEST_F(WindowManagerTest, ChooseButtonOnlyForQuotesOrderBookAndChart) {
  const std::pair<int, bool> kCases[] = {{32779, true},  {32780, true},  {32781, true}, {32782, false},
                                         {32788, false}, {32787, false}, {0, false}};
  for (const auto& [command, shown] : kCases) {
    Open("table", "view", command);
    EXPECT_EQ(m_caption.chooseShown, shown) << command;
    EXPECT_EQ(m_manager.GetActiveId(), command);
  }
  m_manager.Next();  // wraps to the quotes view
  EXPECT_TRUE(m_caption.chooseShown);
}

// The factory refuses the unknown type, so 32781 stays unbound and only the quotes view exists.
TEST_F(WindowManagerTest, OnlyTheAddedViewIsBoundToItsCommand) {
  IWorkspaceView* quotes = Open("table", "quotes", 32779);
  EXPECT_EQ(Open("unknown", "x", 32781), nullptr);
  EXPECT_EQ(m_manager.FindByCommand(32779), quotes);
  EXPECT_EQ(m_manager.FindByCommand(32781), nullptr);
  EXPECT_EQ(Shown(), "quotes");
}

// Previous moves from order to chart, so only the graph node carries active. Every view carries
// its bound command as id, next to the name its own state saved.
TEST_F(WindowManagerTest, SavesIdOnEveryViewAndActiveOnTheShownOneOnly) {
  Open("table", "quotes", 32779);
  Open("graph", "chart", 32781);
  Open("order", "order", 32788);
  m_manager.Previous();
  EXPECT_EQ(Saved(),
            "<winmanager >\n"
            " <workspace >\n"
            "  <table id=\"32779\" name=\"quotes\" />\n"
            "  <graph active=\"1\" id=\"32781\" name=\"chart\" />\n"
            "  <order id=\"32788\" name=\"order\" />\n"
            " </workspace>\n"
            "</winmanager>\n");
}

// With a workspace and no views, the workspace element is written empty.
TEST_F(WindowManagerTest, SavingWithoutViewsWritesAnEmptyWorkspace) {
  m_manager.CreateWorkspace();
  EXPECT_EQ(Saved(), "<winmanager >\n <workspace />\n</winmanager>\n");
}

// Only three of the five nodes can be restored: the graph has no id and the unknown type has no
// view. The unknown node's active is lost with it, and the orderbook's active is 0, so portfolio
// is the one shown.
const char kSavedWorkspace[] =
    "<winmanager>"
    "<workspace>"
    "<table id=\"32779\" name=\"quotes\" />"
    "<graph name=\"no id\" />"
    "<table id=\"32782\" name=\"portfolio\" active=\"1\" />"
    "<unknown id=\"5\" name=\"cannot be made\" active=\"1\" />"
    "<orderbook id=\"32780\" name=\"book\" active=\"0\" />"
    "</workspace>"
    "</winmanager>";

TEST_F(WindowManagerTest, RestoreSkipsNodesWithoutIdOrViewAndShowsTheLastActive) {
  // sizeof counts the terminating NUL, hence the minus one.
  auto node = CConfigNode::LoadFromBuffer(kSavedWorkspace, sizeof kSavedWorkspace - 1);
  EXPECT_TRUE(m_manager.RestoreState(node.get()));
  ASSERT_EQ(m_factory.m_alive.size(), 3u);
  EXPECT_EQ(Shown(), "portfolio");
  EXPECT_EQ(m_manager.GetActiveId(), 32782);
  // Restored views are made in node order, so the third live view is the orderbook, bound to its
  // id.
  EXPECT_EQ(m_manager.FindByCommand(32780), m_factory.m_alive[2]);
  EXPECT_EQ(m_caption.title, L"portfolio");
}

// With no active attribute the last restored view stays shown, as after opening views one by one.
TEST_F(WindowManagerTest, RestoreWithoutActiveLeavesTheLastViewShown) {
  const char kSaved[] = "<winmanager><workspace><table id=\"1\" name=\"a\" /><table id=\"2\" name=\"b\" />"
                        "</workspace></winmanager>";
  auto node = CConfigNode::LoadFromBuffer(kSaved, sizeof kSaved - 1);
  m_manager.RestoreState(node.get());
  EXPECT_EQ(Shown(), "b");
}

// Restoring first destroys the open views, even when the saved workspace holds none.
TEST_F(WindowManagerTest, RestoreReplacesTheOpenViews) {
  Open("table", "old");
  HWND old = m_factory.m_alive[0]->GetHwnd();
  const char kSaved[] = "<winmanager><workspace /></winmanager>";
  auto node = CConfigNode::LoadFromBuffer(kSaved, sizeof kSaved - 1);
  m_manager.RestoreState(node.get());
  EXPECT_TRUE(m_windows.IsDestroyed(old));
  EXPECT_TRUE(m_factory.m_alive.empty());
  EXPECT_EQ(m_caption.title, L"");
}

// Views are deleted as well as having their windows destroyed, since each fake view leaves the
// live list in its destructor.
TEST_F(WindowManagerTest, DestroyingTheWorkspaceDestroysEveryView) {
  Open("table", "a");
  Open("table", "b");
  std::vector<HWND> windows;
  for (CFakeView* view : m_factory.m_alive) windows.push_back(view->GetHwnd());
  m_manager.DestroyWorkspace();
  EXPECT_TRUE(m_factory.m_alive.empty());
  for (HWND window : windows) EXPECT_TRUE(m_windows.IsDestroyed(window));
}

}  // namespace

#pragma once
// The views' tests against the trading server: the application controller on
// the sample catalog in a temporary program directory, logged in and loaded,
// drained on the test's thread as the main frame's timer does. Views come from
// a maker the test gives; a small window manager keeps them by command.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/AppController.h"
#include "controller/ControllerDataSource.h"
#include "controller/ViewMaker.h"
#include "tests/controller/PointAtServer.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/peer/TradingServer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"

namespace KvTest {

// The window manager's part the controller uses: views in opening order,
// each created in the main window and bound to its command.
class CSessionWindowManager : public IWindowManager {
 public:
  explicit CSessionWindowManager(IViewFactory* factory) : m_factory(factory) {}
  std::unique_ptr<CConfigNode> SaveState() override { return nullptr; }
  bool RestoreState(CConfigNode*) override { return true; }
  void CreateWorkspace() override {}
  IWorkspaceView* AddView(CConfigNode* node) override {
    std::unique_ptr<IWorkspaceView> view = m_factory->CreateView(node);
    if (!view) return nullptr;
    view->Create(node, m_factory->GetMainWindow(), RECT{});
    m_views.push_back({std::move(view), 0});
    return m_views.back().view.get();
  }
  void Activate(IWorkspaceView*) override {}
  void BindCommand(IWorkspaceView* view, int id) override {
    for (Entry& entry : m_views)
      if (entry.view.get() == view) entry.command = id;
  }
  IWorkspaceView* FindByCommand(int id) const override {
    for (const Entry& entry : m_views)
      if (entry.command == id) return entry.view.get();
    return nullptr;
  }

 private:
  struct Entry {
    std::unique_ptr<IWorkspaceView> view;
    int command;
  };
  IViewFactory* m_factory;
  std::vector<Entry> m_views;
};

// Views of the kinds the test makes; none of the others.
class CSessionViewMaker : public IViewMaker {
 public:
  using Make = std::function<std::unique_ptr<IWorkspaceView>(EViewKind, COrderBookFeed*)>;
  void SetMake(Make make) { m_make = std::move(make); }
  std::unique_ptr<IWorkspaceView> MakeView(EViewKind kind, COrderBookFeed* feed) override {
    return m_make ? m_make(kind, feed) : nullptr;
  }
  std::unique_ptr<IWindowManager> MakeWindowManager(IViewFactory* factory, const RECT&) override {
    return std::make_unique<CSessionWindowManager>(factory);
  }

 private:
  Make m_make;
};

class TradingSession : public ::testing::Test {
 protected:
  explicit TradingSession(TradingServerOptions options = {}) : m_server(std::move(options)) {
    m_controller.SetViewMaker(&m_maker);
    m_controller.Init();
  }
  // Views are created in `mainWindow` (null without windows).
  bool ConnectAndLoad(HWND mainWindow = nullptr, const RECT& rect = RECT{}) {
    m_controller.CreateWindowManager(mainWindow, rect);
    KvTest::PointAt(m_controller, m_server, false);
    return m_controller.Connect() && Pump([&] { return m_controller.IsDataLoaded(); });
  }
  virtual bool Pump(const std::function<bool()>& done) { return KvTest::PumpUntil(m_controller, done); }
  KvDb2::CTable& Table(const std::string& name) { return m_controller.GetDataSource()->FindTable(name); }
  // Whether the server receives the frame (written readably, see Wire) in time.
  bool WaitForFrame(const std::string& readable) {
    return m_server.Peer().WaitForFrame(Wire(readable), kMustHappenMs);
  }
  // Frames the server received that start with the prefix (written readably).
  std::vector<std::string> FramesStartingWith(const std::string& readable) {
    const std::string prefix = Wire(readable);
    std::vector<std::string> found;
    for (const std::string& frame : m_server.Peer().GetFrames())
      if (frame.compare(0, prefix.size(), prefix) == 0) found.push_back(frame);
    return found;
  }

  CTempModuleDirectory m_directory;
  CScriptedMessageBoxes m_boxes;
  CTradingServer m_server;
  CSessionViewMaker m_maker;
  CAppController m_controller;
};

}  // namespace KvTest

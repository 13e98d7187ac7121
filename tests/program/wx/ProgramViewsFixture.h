#pragma once
// The program on its main frame with the terminal's own views, its files in a
// temporary folder and its message boxes scripted, against the trading
// server; menu commands sent to the frame.

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/frame/MainFrame.h"
#include "app/frame/TradingApp.h"
#include "app/frame/WindowManager.h"
#include "app/res/Resource.h"
#include "controller/AppController.h"
#include "platform/CodePage1251.h"
#include "platform/wx/WxIds.h"
#include "platform/wx/WxWindows.h"
#include "program/TerminalViews.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/peer/SampleCatalog.h"
#include "tests/peer/SampleMarket.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/wx/WxTestSupport.h"

class ProgramViews : public ::testing::Test {
 protected:
  // The server serves the sample catalog unless the options give another.
  explicit ProgramViews(KvTest::TradingServerOptions options = {}) : m_server(std::move(options)) {
    m_previousWindows = Platform::SetWindows(&m_windows);
  }
  ~ProgramViews() override { Platform::SetWindows(m_previousWindows); }

  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, Platform::ToWxId(id));
    m_app.GetMainFrame()->ProcessWindowEvent(event);
  }
  CWindowManager& Manager() { return *dynamic_cast<CWindowManager*>(m_controller.GetWindowManager()); }
  bool Drain(const std::function<bool()>& done) { return KvTest::PumpUntil(done, 10000); }
  // Points the terminal at the server with every instrument of the sample
  // market configured, opens the quotes view and connects.
  void ConnectWithEveryInstrument() {
    KvTest::PointAt(m_controller, m_server);
    CInstrumentMap& instruments = *m_controller.GetInstrumentsConfig();
    for (const KvTest::SampleInstrument& instrument : KvTest::GetSampleMarket().instruments)
      instruments[Platform::Cp1251ToWide(instrument.market)][Platform::Cp1251ToWide(instrument.code)] =
          Platform::Cp1251ToWide(instrument.name);
    Command(ID_QUOTES);
    Command(ID_FILE_CONNECT);
  }
  // Starts the program on the sample catalog (or the one given, which the
  // server must serve too), connected as above; false when
  // it does not start or its data does not come.
  bool StartConnected(const std::string& catalogXml = KvTest::SampleCatalogXml()) {
    KvTest::WriteFile(m_directory.File("zid_catalog.xml"), catalogXml);
    RegisterTerminalViews(m_app.GetViews(), m_controller);
    if (!m_app.InitInstance()) return false;
    ConnectWithEveryInstrument();
    return Drain([&] { return m_controller.IsDataLoaded(); });
  }
  // Makes the view of the command the active one, opening it again when it
  // was closed; true when it had to.
  bool ShowView(int command) {
    const IWorkspaceView* shown = Manager().FindByCommand(command);
    if (shown != nullptr && Manager().GetActiveView() == shown) return false;
    Command(command);
    EXPECT_TRUE(KvTest::PumpUntil([&] {
      const IWorkspaceView* view = Manager().FindByCommand(command);
      return view != nullptr && Manager().GetActiveView() == view;
    })) << "the view of command " << command << " never comes forward";
    return true;
  }
  // Closes the frame and ends the program.
  void Stop() {
    m_app.GetMainFrame()->DestroyFrame();
    KvTest::PumpUntil([&] { return m_app.GetMainFrame() == nullptr; });
    m_app.ExitInstance();
  }

  KvTest::CTempModuleDirectory m_directory;
  KvTest::CScriptedMessageBoxes m_boxes;
  Platform::CWxWindows m_windows;
  Platform::IWindows* m_previousWindows = nullptr;
  KvTest::CTradingServer m_server;
  CAppController m_controller;
  CTradingApp m_app{m_controller};
};

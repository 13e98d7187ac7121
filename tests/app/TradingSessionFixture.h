#pragma once
// The views' tests against the trading server: the application controller on
// the sample catalog in a temporary program directory, logged in and loaded,
// drained on the test's thread as the main frame's timer does.

#include <string>

#include <gtest/gtest.h>

#include "controller/AppController.h"
#include "controller/ControllerDataSource.h"
#include "tests/controller/AppControllerFixture.h"
#include "tests/peer/TradingServer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempModuleDirectory.h"

namespace KvTest {

class TradingSession : public ::testing::Test {
 protected:
  explicit TradingSession(TradingServerOptions options = {}) : m_server(std::move(options)) {
    m_controller.SetViewMaker(&m_maker);
    m_controller.Init();
    m_controller.CreateWindowManager(nullptr, RECT{});
    CConnectionSettings& connection = m_controller.GetConfig()->GetConnection();
    connection.m_address = L"127.0.0.1";
    connection.m_port = m_server.GetPort();
    connection.m_user = L"user";
    connection.m_password = L"secret";
  }

  bool Pump(const std::function<bool()>& done) { return KvTest::PumpUntil(m_controller, done); }
  bool ConnectAndLoad() { return m_controller.Connect() && Pump([&] { return m_controller.IsDataLoaded(); }); }
  KvDb2::CTable& Table(const std::string& name) { return m_controller.GetDataSource()->FindTable(name); }
  // Whether the server receives the frame (written readably, see Wire) in time.
  bool WaitForFrame(const std::string& readable) {
    return m_server.Peer().WaitForFrame(Wire(readable), kMustHappenMs);
  }

  CTempModuleDirectory m_directory;
  CScriptedMessageBoxes m_boxes;
  CTradingServer m_server;
  CFakeViewMaker m_maker;
  CAppController m_controller;
};

}  // namespace KvTest

#pragma once
// Points the terminal's connection settings at the trading server of the
// tests, with the server's user.

#include "controller/AppController.h"
#include "tests/peer/TradingServer.h"

namespace KvTest {

inline void PointAt(CAppController& controller, const CTradingServer& server, bool savePassword = true) {
  CConnectionSettings& connection = controller.GetConfig()->GetConnection();
  connection.m_address = L"127.0.0.1";
  connection.m_port = server.GetPort();
  connection.m_user = L"user";
  connection.m_password = L"secret";
  connection.m_savePassword = savePassword ? 1 : 0;
}

}  // namespace KvTest

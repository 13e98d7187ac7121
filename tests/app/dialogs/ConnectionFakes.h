#pragma once
// The controller as the connection dialogs see it, set by the test.

#include "app/dialogs/ConnectionState.h"

namespace KvTest {

class CFakeConnectionState : public IConnectionState {
 public:
  bool IsConnected() override {
    ++looks;
    return connected;
  }
  bool IsInitialDataLoaded() override { return loaded; }
  uint64_t GetBytesReceived() override { return bytes; }

  bool connected = true;
  bool loaded = false;
  uint64_t bytes = 0;
  int looks = 0;  // how often IsConnected was asked
};

class CFakeLoginStore : public ILoginStore {
 public:
  CLoginFields GetLogin() override { return stored; }
  void StoreLogin(const CLoginFields& fields) override {
    stored = fields;
    ++saves;
  }

  CLoginFields stored;
  int saves = 0;
};

}  // namespace KvTest

#pragma once
// The connection as the progress dialog follows it, read from the controller.

#include "app/dialogs/ConnectionState.h"
#include "controller/BaseController.h"

class CControllerConnectionState : public IConnectionState {
 public:
  explicit CControllerConnectionState(CBaseController& controller) : m_controller(controller) {}

  bool IsConnected() override { return m_controller.IsConnected(); }
  bool IsInitialDataLoaded() override { return m_controller.IsDataLoaded(); }
  uint64_t GetBytesReceived() override;

 private:
  CBaseController& m_controller;
};

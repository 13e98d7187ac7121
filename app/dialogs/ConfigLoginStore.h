#pragma once
// The login dialog's fields kept in the program configuration's connection
// record.

#include "app/dialogs/ConnectionState.h"
#include "controller/ProgramConfig.h"

class CConfigLoginStore : public ILoginStore {
 public:
  explicit CConfigLoginStore(CProgramConfig& config) : m_config(config) {}

  CLoginFields GetLogin() override;
  // The record keeps the password for the connection that follows either
  // way; the file holds it only when it is to be remembered.
  void StoreLogin(const CLoginFields& fields) override;

 private:
  CProgramConfig& m_config;
};

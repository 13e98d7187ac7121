#pragma once
// What the connection dialogs ask of the controller while it connects, and
// what the login dialog reads and stores of the configuration. The
// controller's adapter implements both.

#include <cstdint>
#include <string>

class IConnectionState {
 public:
  virtual ~IConnectionState() = default;
  virtual bool IsConnected() = 0;
  // The first answer to the ping that closes the subscriptions has come.
  virtual bool IsInitialDataLoaded() = 0;
  virtual uint64_t GetBytesReceived() = 0;
};

struct CLoginFields {
  std::wstring user;
  std::wstring password;
  bool savePassword = false;
};

class ILoginStore {
 public:
  virtual ~ILoginStore() = default;
  // From the configuration's connection record.
  virtual CLoginFields GetLogin() = 0;
  // Into the configuration's connection record, then the configuration is
  // saved (the password only when it is to be remembered).
  virtual void StoreLogin(const CLoginFields& fields) = 0;
};

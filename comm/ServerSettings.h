#pragma once
// Where and as whom the client connects, and the login options.

#include <cstdint>
#include <string>

namespace KvComm2 {

struct CServerSettings {
  std::wstring host;  // a host name or a dotted IPv4 address
  uint16_t port = 0;
  std::wstring user;
  std::wstring password;
  // Written to the connection log when not empty.
  std::wstring version;
};

struct CLoginSettings {
  std::wstring first;
  // The identity the certificate login sends.
  std::wstring identity;
  std::wstring third;
  bool secure = false;
};

}  // namespace KvComm2

#pragma once
// The proxy the client reaches the server through, when it is given one.

#include <cstdint>
#include <string>

namespace KvComm2 {

struct CProxyServerSettings {
  enum Type { kNone = 0, kSocks4 = 1, kSocks5 = 2, kHttps = 3 };

  int type = kNone;
  uint16_t port = 8080;
  bool authenticate = false;
  std::wstring host = L"127.0.0.1";
  // Sent in code page 1251.
  std::wstring user;
  std::wstring password;
};

}  // namespace KvComm2

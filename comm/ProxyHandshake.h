#pragma once
// The SOCKS v.4 (and 4a), SOCKS v.5 and HTTPS CONNECT handshakes that open a
// tunnel to the server through a proxy. The handshakes run over a byte
// channel, so they can be driven from bytes in memory as well as a socket.

#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/ProxyServerSettings.h"

namespace KvComm2 {

class CTcpSocket;

// The road a handshake's bytes travel.
class IProxyChannel {
 public:
  virtual ~IProxyChannel() = default;
  // True when every byte went out.
  virtual bool Send(const std::string& bytes) = 0;
  // True when exactly n bytes came; false on failure, stop or deadline.
  virtual bool Receive(char* buffer, size_t n) = 0;
};

// The request bytes of each handshake. Host, user and password go out in code
// page 1251.
std::string BuildSocks4Request(const std::wstring& host, uint16_t port,
                               const CProxyServerSettings& proxy);
std::string BuildSocks5Greeting(const CProxyServerSettings& proxy);
// Throws when the user or the password is longer than the 255 bytes the
// protocol's length byte can say.
std::string BuildSocks5Credentials(const CProxyServerSettings& proxy);
std::string BuildSocks5Request(const std::wstring& host, uint16_t port);
std::string BuildHttpsRequest(const std::wstring& host, uint16_t port,
                              const CProxyServerSettings& proxy);

// The replies: true when the proxy granted the step.
bool IsSocks4Granted(const char reply[8]);
// The rest of a SOCKS v.5 reply after its first four bytes (address and
// port), or -1 when the reply refuses or is malformed.
int Socks5ReplyRemainder(const char head[4]);
// Only the status line decides: it must be HTTP/1.0 or HTTP/1.1 with 200.
bool IsHttpsGranted(const std::string& reply);

// The handshakes: true when the tunnel is open. HttpsConnect throws, with the
// proxy's reply as the what-text, when the proxy answers with a refusal. When
// the proxy refuses or answers what no such proxy would, `refusal` (when
// given) gets what it answered, in words for the connection log, so a wrong
// proxy password reads differently from a server the proxy cannot reach.
bool Socks4Connect(IProxyChannel& channel, const std::wstring& host, uint16_t port,
                   const CProxyServerSettings& proxy, std::wstring* refusal = nullptr);
bool Socks5Connect(IProxyChannel& channel, const std::wstring& host, uint16_t port,
                   const CProxyServerSettings& proxy, std::wstring* refusal = nullptr);
bool HttpsConnect(IProxyChannel& channel, const std::wstring& host, uint16_t port,
                  const CProxyServerSettings& proxy, std::wstring* refusal = nullptr);

// Connects the socket to the proxy and runs its handshake for the target:
// 0 when the tunnel is open, -1 on any failure. A failure of the handshake
// itself (not of the socket) leaves its description in `refusal`.
int ConnectViaProxy(CTcpSocket& socket, const std::wstring& host, uint16_t port,
                    const CProxyServerSettings& proxy, std::wstring* refusal = nullptr);

}  // namespace KvComm2

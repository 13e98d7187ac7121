// A proxy's replies, driven from bytes: the first byte picks the handshake
// (SOCKS v.4, SOCKS v.5, HTTPS), whether it authenticates with a name the
// protocol can carry or not, the host form, and which send fails, if any;
// the rest is what the proxy answers. Each handshake must grant or refuse, never read
// past its buffers, wait for more than it may or collect without bound.

#include <cstdint>
#include <cstring>
#include <string>

#include "comm/ProxyHandshake.h"
#include "foundation/Exception.h"

namespace {

class CReplyChannel : public KvComm2::IProxyChannel {
 public:
  // `failingSend` counts from 1; 0 lets every send through.
  CReplyChannel(const uint8_t* data, size_t size, int failingSend)
      : m_data(data), m_size(size), m_failingSend(failingSend) {}
  bool Send(const std::string&) override { return ++m_sends != m_failingSend; }
  bool Receive(char* buffer, size_t n) override {
    if (n > m_size - m_at) return false;
    std::memcpy(buffer, m_data + m_at, n);
    m_at += n;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
  int m_failingSend;
  int m_sends = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  KvComm2::CProxyServerSettings proxy;
  proxy.authenticate = (data[0] & 4) != 0;
  proxy.user = (data[0] & 64) ? std::wstring(300, L'u') : L"user";
  proxy.password = L"password";
  CReplyChannel channel(data + 1, size - 1, (data[0] >> 4) & 3);
  const std::wstring host = (data[0] & 8) ? L"trade.example.org" : L"10.0.0.1";
  try {
    switch (data[0] & 3) {
      case 0:
        KvComm2::Socks4Connect(channel, host, 9000, proxy);
        break;
      case 1:
        KvComm2::Socks5Connect(channel, host, 9000, proxy);
        break;
      default:
        KvComm2::HttpsConnect(channel, host, 9000, proxy);
        break;
    }
  } catch (const Win32::CException&) {
  }
  return 0;
}

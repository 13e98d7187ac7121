/*
 * Runs the client's side of a proxy handshake. The Build functions produce each request's bytes,
 * the Is functions and Socks5ReplyRemainder judge the replies, and the three Connect functions
 * drive the exchange over an IProxyChannel. ConnectViaProxy connects the socket to the proxy and
 * wraps it in a CSocketChannel, whose single deadline covers the whole exchange. It then picks the
 * handshake by the settings' type. A refusal's wording travels back through the refusal pointer,
 * filled by Refuse or by a thrown CException's what-text; a failed send returns false with no
 * wording.
 */
#include "comm/ProxyHandshake.h"

#include <chrono>
#include <vector>

#include "comm/TcpSocket.h"
#include "foundation/Base64.h"
#include "foundation/Exception.h"
#include "foundation/HexText.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"
#include "platform/Socket.h"

namespace KvComm2 {
namespace {

using Clock = std::chrono::steady_clock;

// The version, command, method and address-type bytes the SOCKS protocols put on the wire;
// kSocks4Granted is the v.4 reply code for success.
constexpr char kSocks4Version = 4;
constexpr char kSocks5Version = 5;
constexpr char kConnectCommand = 1;
constexpr unsigned char kSocks4Granted = 90;
constexpr char kMethodNone = 0;
constexpr char kMethodPassword = 2;
constexpr char kPasswordVersion = 1;
constexpr char kAddressIPv4 = 1;
constexpr char kAddressName = 3;
constexpr char kAddressIPv6 = 4;
// The length byte of SOCKS v.5 names and credentials.
constexpr size_t kSocks5MaxField = 255;
// An HTTPS proxy's reply headers; a longer reply is not a proxy's.
constexpr size_t kHttpsReplyLimit = 8192;
// The whole handshake, however the proxy trickles its bytes.
constexpr auto kHandshakeDeadline = std::chrono::seconds(15);

constexpr wchar_t kProxyError[] = L"Proxy server error.";
constexpr wchar_t kFieldTooLong[] = L"SOCKS v.5 user, password or host name is longer than 255 bytes";
constexpr char kHeaderEnd[] = "\r\n\r\n";

// What a refusing proxy answered, for the connection log.
constexpr wchar_t kSocks4NoAnswer[] = L"SOCKS v.4 proxy closed the connection or gave no answer";
constexpr wchar_t kSocks4Refused[] = L"SOCKS v.4 proxy refused the connection, answer ";
constexpr wchar_t kSocks5NoGreeting[] = L"SOCKS v.5 proxy closed the connection or gave no answer to the greeting";
constexpr wchar_t kSocks5NotSocks5[] = L"not a SOCKS v.5 proxy, answer ";
constexpr wchar_t kSocks5NoMethod[] = L"SOCKS v.5 proxy accepts none of the offered authentication methods";
constexpr wchar_t kSocks5OtherMethod[] = L"SOCKS v.5 proxy chose an unsupported authentication method, answer ";
constexpr wchar_t kSocks5NoCredentialsAnswer[] =
    L"SOCKS v.5 proxy closed the connection or gave no answer to the user name and password";
constexpr wchar_t kSocks5BadCredentials[] = L"SOCKS v.5 proxy refused the user name or password";
constexpr wchar_t kSocks5NoReply[] =
    L"SOCKS v.5 proxy closed the connection or gave no answer to the connection request";
constexpr wchar_t kSocks5Unreached[] = L"SOCKS v.5 proxy could not connect to the server: ";
constexpr wchar_t kSocks5BadReply[] = L"SOCKS v.5 proxy reply is malformed, answer ";
constexpr wchar_t kSocks5ShortReply[] = L"SOCKS v.5 proxy reply was cut short";
constexpr wchar_t kHttpsNoAnswer[] = L"HTTPS proxy closed the connection or gave no complete answer";
constexpr wchar_t kHttpsRefused[] = L"HTTPS proxy answered: ";

// The reply codes a SOCKS v.4 proxy refuses with, 91 to 93.
const wchar_t* const kSocks4Codes[] = {L"request rejected or failed", L"identd unreachable",
                                       L"user id not confirmed by identd"};
// The reply codes a SOCKS v.5 proxy refuses a request with, 1 to 8.
const wchar_t* const kSocks5Codes[] = {
    L"general SOCKS server failure", L"connection not allowed by ruleset", L"network unreachable",
    L"host unreachable",             L"connection refused",                L"TTL expired",
    L"command not supported",        L"address type not supported"};

// Stores the text only when a caller asked for it and always returns false, so each failure path
// is a single return Refuse(...).
bool Refuse(std::wstring* refusal, std::wstring text) {
  if (refusal != nullptr) *refusal = std::move(text);
  return false;
}

// Renders the raw reply bytes through Win32::ToHexText and widens them from code page 1251, so the
// log shows exactly what a malformed or refusing proxy sent.
std::wstring Answer(const char* bytes, size_t length) {
  return Platform::Cp1251ToWide(Win32::ToHexText(reinterpret_cast<const unsigned char*>(bytes), length));
}

// High byte first: port 8080 (0x1F90) becomes the bytes 0x1F then 0x90.
void AppendPort(std::string& out, uint16_t port) {
  out.push_back(static_cast<char>(port >> 8));
  out.push_back(static_cast<char>(port & 0xFF));
}

// Copies the four bytes as they lie in memory, so the value must already be in network order.
void AppendAddress(std::string& out, uint32_t networkOrder) {
  out.append(reinterpret_cast<const char*>(&networkOrder), 4);
}

// A length byte, then the bytes. A field of 256 bytes or more cannot be counted in one byte, so it
// throws a CException with `where` as its origin rather than truncating.
void AppendCounted(std::string& out, const std::string& field, const wchar_t* where) {
  if (field.size() > kSocks5MaxField) throw Win32::CException(where, kFieldTooLong);
  out.push_back(static_cast<char>(field.size()));
  out += field;
}

// rfind from position 0 can only match at the front, so this is a starts-with test.
bool HasPrefix(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The handshake over the connected socket, all of it within one deadline.
class CSocketChannel : public IProxyChannel {
 public:
  // The socket is borrowed, not owned. The deadline is fixed when the channel is built, which is
  // after the proxy connection, so connecting does not count against it.
  explicit CSocketChannel(CTcpSocket& socket) : m_socket(socket) {}

  bool Send(const std::string& bytes) override {
    const int length = static_cast<int>(bytes.size());
    // Only a complete send counts; a partial one is a failure.
    return m_socket.Send(bytes.data(), length, RemainingMs()) == length;
  }

  bool Receive(char* buffer, size_t n) override {
    const int length = static_cast<int>(n);
    // Asks ReceiveAll for exactly n bytes; fewer means the proxy closed, stalled or the deadline
    // ran out.
    return m_socket.ReceiveAll(buffer, length, RemainingMs()) == length;
  }

 private:
  // What is left of the deadline in milliseconds, clamped at zero once it has passed rather than
  // wrapping to a huge DWORD.
  DWORD RemainingMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
    return static_cast<DWORD>(left.count() > 0 ? left.count() : 0);
  }

  CTcpSocket& m_socket;
  const Clock::time_point m_deadline = Clock::now() + kHandshakeDeadline;
};

}  // namespace

// Layout: version 4, command 1, two port bytes, four address bytes, user id, NUL, then for a name
// the name and a NUL. A dotted host with no authentication gives 9 bytes.
std::string BuildSocks4Request(const std::wstring& host, uint16_t port,
                               const CProxyServerSettings& proxy) {
  const std::string name = Platform::WideToCp1251(host);
  uint32_t address = 0;
  const bool dotted = Platform::ParseIPv4(name, address);
  std::string out{kSocks4Version, kConnectCommand};
  AppendPort(out, port);
  // 0.0.0.1 asks a SOCKS v.4a proxy to resolve the name that follows.
  if (dotted)
    AppendAddress(out, address);
  else
    out.append("\0\0\0\1", 4);
  // The user id carries the proxy user only when authentication is on; the NUL that ends it is
  // sent either way.
  if (proxy.authenticate) out += Platform::WideToCp1251(proxy.user);
  out.push_back('\0');
  if (!dotted) {
    out += name;
    out.push_back('\0');
  }
  return out;
}

std::string BuildSocks5Greeting(const CProxyServerSettings& proxy) {
  // Version 5 and one offered method: user/password when authenticating, otherwise no
  // authentication.
  return std::string{kSocks5Version, 1, proxy.authenticate ? kMethodPassword : kMethodNone};
}

std::string BuildSocks5Credentials(const CProxyServerSettings& proxy) {
  // The sub-negotiation version byte, then the user and the password, each behind its length byte.
  std::string out{kPasswordVersion};
  AppendCounted(out, Platform::WideToCp1251(proxy.user), L"KvComm2::Socks5Connect");
  AppendCounted(out, Platform::WideToCp1251(proxy.password), L"KvComm2::Socks5Connect");
  return out;
}

std::string BuildSocks5Request(const std::wstring& host, uint16_t port) {
  const std::string name = Platform::WideToCp1251(host);
  uint32_t address = 0;
  // Version, connect, and a zero reserved byte.
  std::string out{kSocks5Version, kConnectCommand, 0};
  // A dotted IPv4 host goes as four address bytes; anything else goes as a counted name for the
  // proxy to resolve.
  if (Platform::ParseIPv4(name, address)) {
    out.push_back(kAddressIPv4);
    AppendAddress(out, address);
  } else {
    out.push_back(kAddressName);
    AppendCounted(out, name, L"KvComm2::Socks5Connect");
  }
  AppendPort(out, port);
  return out;
}

std::string BuildHttpsRequest(const std::wstring& host, uint16_t port,
                              const CProxyServerSettings& proxy) {
  // The target is host:port, so port 443 gives "<host>:443". It is used in both the request line
  // and the Host header.
  const std::string target = Platform::WideToCp1251(host) + ":" + Platform::FormatInt32(port);
  std::string out = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
  if (proxy.authenticate) {
    const std::string credentials =
        Platform::WideToCp1251(proxy.user) + ":" + Platform::WideToCp1251(proxy.password);
    std::vector<char> encoded;
    // Basic credentials are user:password in code page 1251, Base64-encoded.
    Base64Encode(reinterpret_cast<const unsigned char*>(credentials.data()), credentials.size(), encoded);
    const std::string basic(encoded.begin(), encoded.end());
    out += "Proxy-Authorization: Basic " + basic + "\r\n";
    out += "Authorization: Basic " + basic + "\r\n";
  }
  // The empty line ends the headers.
  return out + "\r\n";
}

bool IsSocks4Granted(const char reply[8]) {
  // Only the status byte decides: 90 is granted. The other seven bytes are not looked at.
  return static_cast<unsigned char>(reply[1]) == kSocks4Granted;
}

// -1 for any reply whose version is not 5 or whose status is not 0, so refusals and malformed
// replies look alike here and the caller tells them apart. IPv4 gives 6 (address plus port) and
// IPv6 gives 18.
int Socks5ReplyRemainder(const char head[4]) {
  if (head[0] != kSocks5Version || head[1] != 0) return -1;
  switch (head[3]) {
    case kAddressIPv4: return 4 + 2;
    case kAddressIPv6: return 16 + 2;
    // A name: its length byte, the name, the port. The length byte is read
    // with the rest; the caller asks again once it has it.
    case kAddressName: return 1;
    default: return -1;
  }
}

// Only the status line is examined; without a CRLF, npos makes it the whole reply. The code must
// end the line or be followed by a space: "HTTP/1.1 200 Connection established" passes and
// "HTTP/1.1 2000" does not.
bool IsHttpsGranted(const std::string& reply) {
  const size_t lineEnd = reply.find("\r\n");
  const std::string line = reply.substr(0, lineEnd);
  for (const char* granted : {"HTTP/1.0 200", "HTTP/1.1 200"}) {
    if (!HasPrefix(line, granted)) continue;
    const size_t after = std::string(granted).size();
    if (line.size() == after || line[after] == ' ') return true;
  }
  return false;
}

bool Socks4Connect(IProxyChannel& channel, const std::wstring& host, uint16_t port,
                   const CProxyServerSettings& proxy, std::wstring* refusal) {
  // A failed send returns false and leaves no refusal text.
  if (!channel.Send(BuildSocks4Request(host, port, proxy))) return false;
  char reply[8];
  if (!channel.Receive(reply, sizeof reply)) return Refuse(refusal, kSocks4NoAnswer);
  if (IsSocks4Granted(reply)) return true;
  // Codes 91 to 93 with a zero first byte get their description, so 92 reads "identd unreachable".
  // Any other answer is logged only as its bytes.
  const int code = static_cast<unsigned char>(reply[1]);
  std::wstring text = kSocks4Refused + Answer(reply, sizeof reply);
  if (reply[0] == 0 && code >= 91 && code <= 93) text += std::wstring(L" (") + kSocks4Codes[code - 91] + L")";
  return Refuse(refusal, std::move(text));
}

bool Socks5Connect(IProxyChannel& channel, const std::wstring& host, uint16_t port,
                   const CProxyServerSettings& proxy, std::wstring* refusal) {
  // Built first, so that overlong fields are refused before anything is sent.
  const std::string request = BuildSocks5Request(host, port);
  const std::string credentials = proxy.authenticate ? BuildSocks5Credentials(proxy) : std::string();
  char answer[2];
  if (!channel.Send(BuildSocks5Greeting(proxy))) return false;
  if (!channel.Receive(answer, sizeof answer)) return Refuse(refusal, kSocks5NoGreeting);
  // The proxy's choice is followed, whichever was offered: one that needs no
  // password lets an authenticating client through, one that asks for it gets
  // the stored user and password.
  if (answer[0] != kSocks5Version) return Refuse(refusal, kSocks5NotSocks5 + Answer(answer, sizeof answer));
  if (static_cast<unsigned char>(answer[1]) == 0xFF) return Refuse(refusal, kSocks5NoMethod);
  if (answer[1] != kMethodNone && answer[1] != kMethodPassword)
    return Refuse(refusal, kSocks5OtherMethod + Answer(answer, sizeof answer));
  if (answer[1] == kMethodPassword) {
    // A proxy that asks for a password gets one even when authentication is off. In that case the
    // credentials are built here from whatever user and password are stored, and only now can they
    // throw for length.
    const std::string sent = proxy.authenticate ? credentials : BuildSocks5Credentials(proxy);
    if (!channel.Send(sent)) return false;
    if (!channel.Receive(answer, sizeof answer)) return Refuse(refusal, kSocks5NoCredentialsAnswer);
    // Only the status byte of the two-byte answer is checked; anything nonzero is a refusal.
    if (answer[1] != 0) return Refuse(refusal, kSocks5BadCredentials);
  }
  char head[4];
  if (!channel.Send(request)) return false;
  if (!channel.Receive(head, sizeof head)) return Refuse(refusal, kSocks5NoReply);
  int remainder = Socks5ReplyRemainder(head);
  if (remainder < 0) {
    const int code = static_cast<unsigned char>(head[1]);
    // A version-5 reply with status 1 to 8 is a named refusal, so 5 reads "connection refused".
    // Anything else is malformed and logged as its four bytes.
    if (head[0] == kSocks5Version && code >= 1 && code <= 8)
      return Refuse(refusal, kSocks5Unreached + std::wstring(kSocks5Codes[code - 1]));
    return Refuse(refusal, kSocks5BadReply + Answer(head, sizeof head));
  }
  // Room for the longest tail: a 255-byte name plus two port bytes.
  char rest[kSocks5MaxField + 2];
  if (head[3] == kAddressName) {
    if (!channel.Receive(rest, 1)) return Refuse(refusal, kSocks5ShortReply);
    // The name's length plus the port, so a length byte of 10 reads 12 more bytes.
    remainder = static_cast<unsigned char>(rest[0]) + 2;
  }
  // The bound address and port are read and discarded, so the tunnel's next byte belongs to the
  // server.
  if (!channel.Receive(rest, static_cast<size_t>(remainder))) return Refuse(refusal, kSocks5ShortReply);
  return true;
}

bool HttpsConnect(IProxyChannel& channel, const std::wstring& host, uint16_t port,
                  const CProxyServerSettings& proxy, std::wstring* refusal) {
  if (!channel.Send(BuildHttpsRequest(host, port, proxy))) return false;
  // One byte at a time: what follows the headers already belongs to the server.
  std::string reply;
  char byte = 0;
  // Stops once the last four bytes are the blank line. Because the size is checked before each
  // read, at most kHttpsReplyLimit bytes are held.
  while (reply.size() < 4 || reply.compare(reply.size() - 4, 4, kHeaderEnd) != 0) {
    if (reply.size() >= kHttpsReplyLimit || !channel.Receive(&byte, 1)) return Refuse(refusal, kHttpsNoAnswer);
    reply.push_back(byte);
  }
  if (!IsHttpsGranted(reply)) {
    // The refusal gets only the status line; the exception carries the whole reply.
    Refuse(refusal, kHttpsRefused + Platform::Cp1251ToWide(reply.substr(0, reply.find("\r\n"))));
    throw Win32::CException(kProxyError, Platform::Cp1251ToWide(reply));
  }
  return true;
}

int ConnectViaProxy(CTcpSocket& socket, const std::wstring& host, uint16_t port,
                    const CProxyServerSettings& proxy, std::wstring* refusal) {
  // With no proxy it returns -1 at once, leaving the socket untouched and refusal as it was.
  if (proxy.type == CProxyServerSettings::kNone) return -1;
  // A failed connection to the proxy also leaves refusal untouched; only handshake failures report
  // wording.
  if (socket.Connect(proxy.host, proxy.port) != 0) return -1;
  CSocketChannel channel(socket);
  std::wstring said;
  try {
    bool open = false;
    switch (proxy.type) {
      case CProxyServerSettings::kSocks4: open = Socks4Connect(channel, host, port, proxy, &said); break;
      case CProxyServerSettings::kSocks5: open = Socks5Connect(channel, host, port, proxy, &said); break;
      case CProxyServerSettings::kHttps: open = HttpsConnect(channel, host, port, proxy, &said); break;
      // An unknown type opens nothing, so the call returns -1.
      default: break;
    }
    if (open) return 0;
  } catch (const Win32::CException& e) {
    // Wording already set by Refuse wins over the exception's text; for a refused HTTPS reply,
    // that keeps the status line. Exceptions of other types are not caught here.
    if (said.empty()) said = e.GetWhat();
  }
  // Set on every handshake failure, to an empty string when a send failed or the type was unknown.
  if (refusal != nullptr) *refusal = said;
  return -1;
}

}  // namespace KvComm2

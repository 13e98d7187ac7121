/*
 * Tests the proxy handshakes (SOCKS v.4 and 4a, SOCKS v.5, and HTTPS CONNECT) against
 * CByteChannel, which plays fixed proxy replies and records what was sent. Then the handshakes run
 * over a real socket to the loopback peer acting as each proxy. Request builders are checked byte
 * for byte. The connect functions are checked for grant or failure, for the refusal text they
 * give, and for how many reply bytes they consume, seen in what the channel has left. In these
 * tests the settings' type pairs 1 with SOCKS v.4, 2 with SOCKS v.5 and 3 with HTTPS.
 */
#include "comm/ProxyHandshake.h"

#include <string>

#include <gtest/gtest.h>

#include "comm/TcpSocket.h"
#include "foundation/Exception.h"
#include "tests/peer/LoopbackPeer.h"

namespace {

using KvComm2::CProxyServerSettings;

// The proxy's side as bytes: what it answers, and what it was sent.
class CByteChannel : public KvComm2::IProxyChannel {
 public:
  // Replies are handed out in order from this one string; nothing is added later.
  explicit CByteChannel(std::string replies) : m_replies(std::move(replies)) {}

  // Sends never fail, so a handshake can fail only through the replies.
  bool Send(const std::string& bytes) override {
    m_sent += bytes;
    return true;
  }
  // All or nothing: with fewer than n bytes left it returns false and consumes none. A short reply
  // therefore reads as a closed connection, and the bytes left show how far a handshake read.
  bool Receive(char* buffer, size_t n) override {
    if (m_replies.size() < n) return false;
    m_replies.copy(buffer, n);
    m_replies.erase(0, n);
    return true;
  }

  std::string m_sent;
  std::string m_replies;  // what is left unread
};

// Fixed user and password; host and port keep their defaults, and the loopback tests set the port.
CProxyServerSettings Proxy(int type, bool authenticate = false) {
  CProxyServerSettings proxy;
  proxy.type = type;
  proxy.authenticate = authenticate;
  proxy.user = L"ivan";
  proxy.password = L"pw";
  return proxy;
}

// A whole eight-byte SOCKS v.4 reply whose second byte, 0x5A, is the code 90 that grants.
const std::string kSocks4Granted("\x00\x5A\x00\x00\x00\x00\x00\x00", 8);
// A ten-byte SOCKS v.5 reply: four header bytes with address type IPv4, four address bytes and two
// port bytes.
const std::string kSocks5IPv4Reply("\x05\x00\x00\x01\x7F\x00\x00\x01\x1F\x90", 10);

}  // namespace

TEST(ProxyHandshake, Socks4RequestsForNamesAndAddresses) {
  struct Case { const wchar_t* host; bool authenticate; std::string bytes; };
  // Port 8080 goes out as 1F 90. With a name: 8 header bytes, the empty user id's NUL, 14 name
  // bytes and a NUL make 24. With an address: 8 bytes and the NUL make 9, or 13 when authenticate
  // puts the user id in.
  const Case cases[] = {
      // A host name: address 0.0.0.1, an empty user id, the name (SOCKS v.4a).
      {L"broker.example", false, std::string("\x04\x01\x1F\x90\x00\x00\x00\x01\x00" "broker.example\x00", 24)},
      {L"10.1.2.3", false, std::string("\x04\x01\x1F\x90\x0A\x01\x02\x03\x00", 9)},
      {L"10.1.2.3", true, std::string("\x04\x01\x1F\x90\x0A\x01\x02\x03" "ivan\x00", 13)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KvComm2::BuildSocks4Request(c.host, 8080, Proxy(1, c.authenticate)), c.bytes);
}

TEST(ProxyHandshake, Socks4GrantedOnlyWithCode90AndAWholeReply) {
  CByteChannel granted(kSocks4Granted);
  EXPECT_TRUE(KvComm2::Socks4Connect(granted, L"10.0.0.1", 80, Proxy(1)));
  // Code 91 refuses, and a three-byte reply fails because the channel cannot give all eight bytes.
  CByteChannel refused(std::string("\x00\x5B\x00\x00\x00\x00\x00\x00", 8));
  EXPECT_FALSE(KvComm2::Socks4Connect(refused, L"10.0.0.1", 80, Proxy(1)));
  CByteChannel shortReply(std::string("\x00\x5A\x00", 3));
  EXPECT_FALSE(KvComm2::Socks4Connect(shortReply, L"10.0.0.1", 80, Proxy(1)));
}

TEST(ProxyHandshake, Socks5WithPasswordSendsEachStepExactly) {
  // The proxy picks method 2 (user and password) and accepts the credentials with status 0.
  CByteChannel channel(std::string("\x05\x02\x01\x00", 4) + kSocks5IPv4Reply + "server bytes");
  ASSERT_TRUE(KvComm2::Socks5Connect(channel, L"trade.example", 443, Proxy(2, true)));
  // 3 greeting bytes offer the password method alone. 9 carry the credentials: version, length 4,
  // user, length 2, password. 20 carry the request: 4 header bytes with address type 3, length 13,
  // the name, and port 443 as 01 BB.
  EXPECT_EQ(channel.m_sent, std::string("\x05\x01\x02"
                                        "\x01\x04" "ivan\x02" "pw"
                                        "\x05\x01\x00\x03\x0D" "trade.example\x01\xBB", 3 + 9 + 20));
  // The reply is read to its end and not a byte further.
  EXPECT_EQ(channel.m_replies, "server bytes");
}

TEST(ProxyHandshake, Socks5ReadsTheReplyByItsAddressType) {
  // A name reply is 4 + 1 + 2 + 2 = 9 bytes and an IPv6 reply 4 + 16 + 2 = 22. In each, the
  // address type byte tells how much to read, so "next" stays.
  const std::string nameReply = std::string("\x05\x00\x00\x03\x02" "px\x00\x50", 9);
  const std::string ipv6Reply = std::string("\x05\x00\x00\x04", 4) + std::string(16, '\x01') + std::string("\x00\x50", 2);
  for (const std::string& reply : {kSocks5IPv4Reply, nameReply, ipv6Reply}) {
    CByteChannel channel(std::string("\x05\x00", 2) + reply + "next");
    EXPECT_TRUE(KvComm2::Socks5Connect(channel, L"10.0.0.1", 80, Proxy(2)));
    EXPECT_EQ(channel.m_replies, "next");
  }
}

TEST(ProxyHandshake, RefusalsFailTheHandshakeAndSayWhatTheProxyAnswered) {
  struct Case { const char* name; int type; bool authenticate; std::string replies; const wchar_t* refusal; };
  // SOCKS v.4 answers are quoted as hex of the eight bytes read, so an HTTP reply shows its first
  // eight characters. SOCKS v.5 quotes the two method bytes or the four reply header bytes, and
  // HTTPS the status line.
  const Case cases[] = {
      {"SOCKS v.4 rejected", 1, false, std::string("\x00\x5B\x00\x00\x00\x00\x00\x00", 8),
       L"SOCKS v.4 proxy refused the connection, answer 005B000000000000 (request rejected or failed)"},
      {"SOCKS v.4 to an HTTP proxy", 1, false, "HTTP/1.1 400 Bad Request\r\n\r\n",
       L"SOCKS v.4 proxy refused the connection, answer 485454502F312E31"},
      {"SOCKS v.4 silent", 1, false, std::string("\x00\x5A\x00", 3),
       L"SOCKS v.4 proxy closed the connection or gave no answer"},
      {"no acceptable method", 2, false, std::string("\x05\xFF", 2),
       L"SOCKS v.5 proxy accepts none of the offered authentication methods"},
      {"method neither none nor password", 2, false, std::string("\x05\x01", 2),
       L"SOCKS v.5 proxy chose an unsupported authentication method, answer 0501"},
      {"SOCKS v.5 to an HTTP proxy", 2, false, "HTTP/1.1 400 Bad Request\r\n\r\n",
       L"not a SOCKS v.5 proxy, answer 4854"},
      {"SOCKS v.5 silent", 2, false, "", L"SOCKS v.5 proxy closed the connection or gave no answer to the greeting"},
      {"bad credentials", 2, true, std::string("\x05\x02\x01\x01", 4), L"SOCKS v.5 proxy refused the user name or password"},
      {"server down behind the proxy", 2, false, std::string("\x05\x00\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 12),
       L"SOCKS v.5 proxy could not connect to the server: connection refused"},
      {"unknown address type", 2, false, std::string("\x05\x00\x05\x00\x00\x07\x00\x00\x00\x00\x00\x00", 12),
       L"SOCKS v.5 proxy reply is malformed, answer 05000007"},
      {"reply cut short", 2, false, std::string("\x05\x00\x05\x00\x00\x01\x00", 7), L"SOCKS v.5 proxy reply was cut short"},
      {"HTTPS wrong password", 3, true, "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n",
       L"HTTPS proxy answered: HTTP/1.1 407 Proxy Authentication Required"},
      {"HTTPS server down", 3, false, "HTTP/1.0 502 Bad Gateway\r\n\r\n", L"HTTPS proxy answered: HTTP/1.0 502 Bad Gateway"},
      {"HTTPS to a SOCKS proxy", 3, false, std::string("\x05\xFF", 2),
       L"HTTPS proxy closed the connection or gave no complete answer"},
  };
  // A refusal may come as false or as a thrown CException; both count as not open, and the refusal
  // text must be filled either way.
  for (const Case& c : cases) {
    CByteChannel channel(c.replies);
    const CProxyServerSettings proxy = Proxy(c.type, c.authenticate);
    std::wstring refusal;
    bool open = true;
    try {
      switch (c.type) {
        case 1: open = KvComm2::Socks4Connect(channel, L"10.0.0.1", 80, proxy, &refusal); break;
        case 2: open = KvComm2::Socks5Connect(channel, L"10.0.0.1", 80, proxy, &refusal); break;
        default: open = KvComm2::HttpsConnect(channel, L"10.0.0.1", 80, proxy, &refusal); break;
      }
    } catch (const Win32::CException&) {
      open = false;
    }
    EXPECT_FALSE(open) << c.name;
    EXPECT_EQ(refusal, c.refusal) << c.name;
  }
}

TEST(ProxyHandshake, Socks5FollowsTheMethodTheProxyChooses) {
  struct Case { bool authenticate; std::string replies; std::string sent; };
  const std::string request("\x05\x01\x00\x01\x0A\x00\x00\x01\x00\x50", 10);
  // The method the proxy chooses, not the authenticate flag, decides whether credentials go out.
  // An empty remainder shows each reply was read exactly.
  const Case cases[] = {
      // Offered a password, the proxy needs none: straight to the request.
      {true, std::string("\x05\x00", 2) + kSocks5IPv4Reply, std::string("\x05\x01\x02", 3) + request},
      // Offered none, the proxy asks for a password: the stored one goes out.
      {false, std::string("\x05\x02\x01\x00", 4) + kSocks5IPv4Reply,
       std::string("\x05\x01\x00" "\x01\x04" "ivan\x02" "pw", 12) + request},
  };
  for (const Case& c : cases) {
    CByteChannel channel(c.replies);
    EXPECT_TRUE(KvComm2::Socks5Connect(channel, L"10.0.0.1", 80, Proxy(2, c.authenticate))) << c.authenticate;
    EXPECT_EQ(channel.m_sent, c.sent) << c.authenticate;
    EXPECT_EQ(channel.m_replies, "") << c.authenticate;
  }
}

TEST(ProxyHandshake, Socks5RefusesCredentialsLongerThan255Bytes) {
  CProxyServerSettings proxy = Proxy(2, true);
  // A 256-byte password cannot fit a one-byte length, and it is refused before even the greeting
  // is sent.
  proxy.password = std::wstring(256, L'x');
  CByteChannel channel(std::string("\x05\x02\x01\x00", 4) + kSocks5IPv4Reply);
  EXPECT_THROW(KvComm2::Socks5Connect(channel, L"10.0.0.1", 80, proxy), Win32::CException);
  EXPECT_EQ(channel.m_sent, "");
}

TEST(ProxyHandshake, HttpsRequestCarriesBasicAuthorisationTwice) {
  // "ivan:pw" in Base64 is "aXZhbjpwdw==".
  EXPECT_EQ(KvComm2::BuildHttpsRequest(L"trade.example", 443, Proxy(3, true)),
            "CONNECT trade.example:443 HTTP/1.1\r\nHost: trade.example:443\r\n"
            "Proxy-Authorization: Basic aXZhbjpwdw==\r\nAuthorization: Basic aXZhbjpwdw==\r\n\r\n");
  // Without authenticate, only the CONNECT and Host lines go out, ended by a blank line.
  EXPECT_EQ(KvComm2::BuildHttpsRequest(L"10.0.0.1", 80, Proxy(3)),
            "CONNECT 10.0.0.1:80 HTTP/1.1\r\nHost: 10.0.0.1:80\r\n\r\n");
}

TEST(ProxyHandshake, HttpsStatusLineAloneDecides) {
  struct Case { const char* reply; bool granted; };
  // Only the first line's status code counts: 200 grants, 2000 is not 200, and a 200 in a later
  // header is ignored.
  const Case cases[] = {
      {"HTTP/1.1 200 Connection established\r\n\r\n", true},
      {"HTTP/1.0 200\r\n\r\n", true},
      {"HTTP/1.1 2000 Odd\r\n\r\n", false},
      {"HTTP/1.1 403 Forbidden\r\nX-Note: HTTP/1.1 200\r\n\r\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(KvComm2::IsHttpsGranted(c.reply), c.granted) << c.reply;
}

TEST(ProxyHandshake, HttpsRefusalThrowsWithTheReplyAndReadsNoFurther) {
  const std::string refusal = "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n";
  CByteChannel channel(refusal + "after");
  try {
    KvComm2::HttpsConnect(channel, L"10.0.0.1", 80, Proxy(3));
    FAIL() << "no exception";
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"Proxy server error.");
    // The exception's text is the whole reply, up to and including the blank line that ends it.
    EXPECT_EQ(std::wstring(e.GetWhat()), std::wstring(refusal.begin(), refusal.end()));
  }
  EXPECT_EQ(channel.m_replies, "after");
}

TEST(ProxyHandshake, HttpsReplyWithoutEndIsCutAtItsLimit) {
  // A 17-byte status line, then 100000 bytes with no blank line. More than 90000 of the 100017
  // bytes left unread shows the read stopped within the first 10017.
  CByteChannel channel("HTTP/1.1 200 OK\r\n" + std::string(100000, 'x'));
  EXPECT_FALSE(KvComm2::HttpsConnect(channel, L"10.0.0.1", 80, Proxy(3)));
  EXPECT_GT(channel.m_replies.size(), 90000u);
}

// Through the loopback peer standing as each kind of proxy.
TEST(ProxyHandshake, ConnectViaEachProxyKindOpensTheTunnel) {
  // The expected first step: for SOCKS v.4, the 27-byte 4a request with the user id before the
  // name; for SOCKS v.5, only the 3-byte greeting offering the password method; for HTTPS, the
  // whole CONNECT request.
  struct Case { KvTest::ProxyKind kind; int type; std::string request; };
  const Case cases[] = {
      {KvTest::ProxyKind::kSocks4, 1, std::string("\x04\x01\x01\xBB\x00\x00\x00\x01" "ivan\x00" "trade.example\x00", 27)},
      {KvTest::ProxyKind::kSocks5, 2, std::string("\x05\x01\x02", 3)},
      {KvTest::ProxyKind::kHttps, 3,
       "CONNECT trade.example:443 HTTP/1.1\r\nHost: trade.example:443\r\n"
       "Proxy-Authorization: Basic aXZhbjpwdw==\r\nAuthorization: Basic aXZhbjpwdw==\r\n\r\n"},
  };
  for (const Case& c : cases) {
    KvTest::PeerOptions options;
    options.proxy = c.kind;
    KvTest::CLoopbackPeer peer(options);
    CProxyServerSettings proxy = Proxy(c.type, true);
    proxy.port = peer.GetPort();
    KvComm2::CTcpSocket socket;
    ASSERT_TRUE(socket.Create());
    // 0 means the tunnel is open.
    EXPECT_EQ(KvComm2::ConnectViaProxy(socket, L"trade.example", 443, proxy), 0) << c.type;
    ASSERT_TRUE(peer.WaitForProxySteps(1, 5000));
    EXPECT_EQ(peer.GetProxySteps()[0], c.request);
    // The server's greeting comes through the tunnel.
    char greeting[11];
    // Ten bytes of the server's status frame must arrive through the tunnel within five seconds.
    EXPECT_EQ(socket.ReceiveAll(greeting, 10, 5000), 10);
    EXPECT_EQ(std::string(greeting, 10), KvTest::StatusFrame("2003"));
  }
}

TEST(ProxyHandshake, ConnectViaProxyFailsOnEachRefusalAndPassesItsText) {
  struct Case { KvTest::ProxyKind kind; int type; std::string reply; const wchar_t* refusal; };
  const Case cases[] = {
      {KvTest::ProxyKind::kSocks4, 1, std::string("\x00\x5B\x00\x00\x00\x00\x00\x00", 8),
       L"SOCKS v.4 proxy refused the connection, answer 005B000000000000 (request rejected or failed)"},
      {KvTest::ProxyKind::kSocks5, 2, std::string("\x05\xFF", 2),
       L"SOCKS v.5 proxy accepts none of the offered authentication methods"},
      {KvTest::ProxyKind::kHttps, 3, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n",
       L"HTTPS proxy answered: HTTP/1.1 407 Proxy Authentication Required"},
  };
  for (const Case& c : cases) {
    KvTest::PeerOptions options;
    options.proxy = c.kind;
    // The peer answers the first step with this reply.
    options.proxyReplies = {c.reply};
    KvTest::CLoopbackPeer peer(options);
    CProxyServerSettings proxy = Proxy(c.type);
    proxy.port = peer.GetPort();
    KvComm2::CTcpSocket socket;
    ASSERT_TRUE(socket.Create());
    std::wstring refusal;
    // -1 marks failure, and the refusal text comes through unchanged from the handshake.
    EXPECT_EQ(KvComm2::ConnectViaProxy(socket, L"10.0.0.1", 80, proxy, &refusal), -1) << c.type;
    EXPECT_EQ(refusal, c.refusal) << c.type;
  }
  KvComm2::CTcpSocket socket;
  ASSERT_TRUE(socket.Create());
  // Type 0 also fails with -1.
  EXPECT_EQ(KvComm2::ConnectViaProxy(socket, L"10.0.0.1", 80, Proxy(0)), -1);
  // A proxy that cannot be reached is a socket error, with no refusal text.
  KvComm2::CTcpSocket unreachable;
  ASSERT_TRUE(unreachable.Create());
  CProxyServerSettings proxy = Proxy(2);
  // A port with no listener: the connect fails before any handshake, so the refusal text stays
  // empty.
  proxy.port = KvTest::CLoopbackPeer::UnusedPort();
  std::wstring refusal;
  EXPECT_EQ(KvComm2::ConnectViaProxy(unreachable, L"10.0.0.1", 80, proxy, &refusal), -1);
  EXPECT_EQ(refusal, L"");
}

/*
 * Drives the client against a loopback peer over real sockets, then checks what the client hands
 * on, what it writes, its byte counters and its log text. Each test builds a CSession, which owns
 * a temporary directory for the log, the peer and a recording client. The test thread waits on the
 * client's lists of messages, login results and disconnections, and then inspects them. Most tests
 * log in first. They then have the peer send frames, inject a fault or answer through its frame
 * hook, and wait up to kMustHappenMs before checking. Every teardown is checked the same way: the
 * client thread ends, one disconnection is reported, and the counters read zero.
 */
#include "comm/Client.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/comm/RecordingClient.h"
#include "tests/peer/LoopbackPeer.h"
#include "tests/support/TempModuleDirectory.h"
#include "tests/support/Timeouts.h"

namespace {

using Clock = std::chrono::steady_clock;
using KvTest::CLoopbackPeer;
using KvTest::CRecordingClient;
using KvTest::kMustHappenMs;

// The client waits for kGreeting after every Connect. It waits for kCompressionOn after login when
// it asks for compression, and the peer's framesAfterCompression follow that status.
const std::string kGreeting = KvTest::StatusFrame("2003");
const std::string kCompressionOn = KvTest::StatusFrame("1000");
// The peer must receive this exact frame from the client after an accepted login, as the first
// test checks byte for byte.
const std::string kCompressionRequest = "\x1C" "100\x1D" "1000\x1C";
// Bytes above 0x7F in this row show that such bytes pass through inflate and into Messages
// unchanged.
const std::string kRow1 = "\x1C" "2\x1DQUOTES\x1E" "1\x1F" "42\x1E" "4\x1F\xC3\xC0\xC7\xCF\x1C";
const std::string kRow2 = "\x1C" "3\x1DQUOTES\x1E" "1\x1F" "43\x1C";

// Uses the steady clock, so a change of wall-clock time cannot distort the printed timing figures.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// One connection's world: the peer, the client, and the directory its log goes to.
class CSession {
 public:
  explicit CSession(KvTest::PeerOptions options = {}) : m_peer(std::make_unique<CLoopbackPeer>(options)) {
    // Logging is switched on for every session, so LogText always has a file to read once the
    // client has written something.
    m_client.SetLog(L"comm", true);
  }

  // Points the client at the peer's own port on loopback. The default password matches the login
  // frame the tests expect the peer to accept, and other values get the refused status, as the
  // password tests show.
  KvComm2::CServerSettings Settings(const wchar_t* password = L"secret") const {
    KvComm2::CServerSettings server;
    server.host = L"127.0.0.1";
    server.port = m_peer->GetPort();
    server.user = L"user";
    server.password = password;
    server.version = L"1.0.0.7";
    return server;
  }

  // Connected, logged in and compressing.
  void LogIn() {
    // The login is sent only once the greeting has arrived. The wait for kCompressionOn means
    // that, on return, later frames from the peer go out as compressed blocks.
    ASSERT_TRUE(m_client.Connect(Settings(), nullptr));
    ASSERT_TRUE(m_client.WaitForMessage(kGreeting, kMustHappenMs));
    ASSERT_TRUE(m_client.LoginByPassword(nullptr));
    ASSERT_TRUE(m_client.WaitForMessage(kCompressionOn, kMustHappenMs));
  }

  // Returns the first file ending in .log, or an empty string if there is none. Each session has
  // one client, so there is one log to find.
  std::string LogText() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_directory.Path())) {
      if (entry.path().extension() != ".log") continue;
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      return text.str();
    }
    return std::string();
  }

  // The thread has ended; its one teardown has run.
  void ExpectTornDown() {
    // The order matters: the thread must have ended before the counts and flags are read, or a
    // late teardown could change them.
    EXPECT_TRUE(m_client.Wait(kMustHappenMs));
    EXPECT_EQ(m_client.Disconnections(), 1);
    EXPECT_FALSE(m_client.LoggedInAtDisconnection());
    EXPECT_FALSE(m_client.IsLoggedIn());
    EXPECT_EQ(m_client.GetCounters(), (KvComm2::ByteCounts{0, 0, 0}));
  }

  // Members are built in this order and destroyed in reverse: the client first, then the peer,
  // then the directory. The directory therefore outlives the client's log.
  KvTest::CTempModuleDirectory m_directory;
  std::unique_ptr<CLoopbackPeer> m_peer;
  CRecordingClient m_client;
};

}  // namespace

// The peer is scripted to send kRow1 right after the compression status.
TEST(Client, LogsInAnswersPingsAndSwitchesToCompression) {
  KvTest::PeerOptions options;
  options.framesAfterCompression = {kRow1};
  CSession session(options);
  session.LogIn();
  CRecordingClient& client = session.m_client;
  CLoopbackPeer& peer = *session.m_peer;
  // The first block shared its write with the status that switched compression on.
  ASSERT_TRUE(client.WaitForMessage(kRow1, kMustHappenMs));
  EXPECT_TRUE(client.IsLoggedIn());
  // The accepted login is recorded as result 0, but its status frame is missing from Messages
  // because the client took it.
  EXPECT_EQ(client.LoginResults(), std::vector<int>{0});
  EXPECT_EQ(client.Messages(), (std::vector<std::string>{kGreeting, kCompressionOn, kRow1}));
  // Only two frames have reached the peer here, because no ping has been sent yet.
  EXPECT_EQ(peer.GetFrames(), (std::vector<std::string>{KvTest::LoginFrame("user", "secret"), kCompressionRequest}));

  // The peer sends a ping with this time and checks the client's answer itself.
  ASSERT_TRUE(peer.PingAndCheck("12:30:00", kMustHappenMs));
  ASSERT_TRUE(peer.SendFrames(kRow2));
  ASSERT_TRUE(client.WaitForMessage(kRow2, kMustHappenMs));
  // The ping was answered by the client itself and never handed on.
  EXPECT_EQ(client.Messages().size(), 4u);

  const std::string ping = "\x1C" "200\x1D" "50\x1F" "12:30:00\x1C";
  const KvComm2::ByteCounts counts = client.GetCounters();
  // Written bytes are the login frame, plus the compression request, plus the ping answer. The
  // answer is the same bytes as the ping frame, as the logged "Out:" line below shows.
  EXPECT_EQ(counts[KvComm2::kBytesWritten],
            KvTest::LoginFrame("user", "secret").size() + kCompressionRequest.size() + ping.size());
  // Received message bytes count every frame, including the taken login status and the ping that
  // never reached Messages.
  EXPECT_EQ(counts[KvComm2::kMessageBytesReceived],
            kGreeting.size() + KvTest::StatusFrame("1").size() + kCompressionOn.size() + kRow1.size() +
                ping.size() + kRow2.size());

  const std::string log = session.LogText();
  EXPECT_NE(log.find("Version - 1.0.0.7"), std::string::npos);
  EXPECT_NE(log.find("Connecting... "), std::string::npos);
  EXPECT_NE(log.find(" OK\n"), std::string::npos);
  EXPECT_NE(log.find("Out: *login/password* "), std::string::npos);
  // The password must appear nowhere in the log. The login frame is logged masked, as the line
  // above expects.
  EXPECT_EQ(log.find("secret"), std::string::npos);
  EXPECT_NE(log.find("In:  " + kGreeting), std::string::npos);
  // The label "Out: " is followed by the entry's own space, which is why there are two spaces
  // before the frame.
  EXPECT_NE(log.find("Out:  " + ping), std::string::npos);
}

// A refused login delivers its status frame to Messages, records result 1 and leaves the client
// logged out. No compression request follows it.
TEST(Client, RefusedLoginIsReportedAndPassedOn) {
  CSession session;
  CRecordingClient& client = session.m_client;
  ASSERT_TRUE(client.Connect(session.Settings(L"wrong"), nullptr));
  ASSERT_TRUE(client.WaitForMessage(kGreeting, kMustHappenMs));
  ASSERT_TRUE(client.LoginByPassword(nullptr));
  ASSERT_TRUE(client.WaitForMessage(KvTest::StatusFrame("2"), kMustHappenMs));
  EXPECT_EQ(client.LoginResults(), std::vector<int>{1});
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_EQ(session.m_peer->GetFrames(), std::vector<std::string>{KvTest::LoginFrame("user", "wrong")});
}

// Result 0 shows that the password passed to LoginByPassword was sent in place of the stored one.
TEST(Client, PasswordArgumentReplacesTheStoredOne) {
  CSession session;
  CRecordingClient& client = session.m_client;
  ASSERT_TRUE(client.Connect(session.Settings(L"stored"), nullptr));
  ASSERT_TRUE(client.WaitForMessage(kGreeting, kMustHappenMs));
  const std::string given = "secret";
  ASSERT_TRUE(client.LoginByPassword(&given));
  ASSERT_TRUE(client.WaitForLoginResults(1, kMustHappenMs));
  EXPECT_EQ(client.LoginResults(), std::vector<int>{0});
}

// With m_takeLoginResult off, the accepted status reaches Messages like any other frame, yet
// IsLoggedIn is still set. Compression is not requested, so nothing else follows the status.
TEST(Client, AcceptedLoginNotTakenReachesOnMessage) {
  CSession session;
  CRecordingClient& client = session.m_client;
  client.m_takeLoginResult = false;
  client.m_compressAfterLogin = false;
  ASSERT_TRUE(client.Connect(session.Settings(), nullptr));
  ASSERT_TRUE(client.WaitForMessage(kGreeting, kMustHappenMs));
  ASSERT_TRUE(client.LoginByPassword(nullptr));
  ASSERT_TRUE(client.WaitForMessage(KvTest::StatusFrame("1"), kMustHappenMs));
  EXPECT_TRUE(client.IsLoggedIn());
}

TEST(Client, FrameSplitOverTwoBlocksArrivesWhole) {
  CSession session;
  session.LogIn();
  CLoopbackPeer& peer = *session.m_peer;
  const std::string frames = kRow1 + kRow2;
  // Cut the compressed bytes a few bytes in: the first frame spans both blocks.
  ASSERT_TRUE(peer.SendRaw(peer.CompressToBlocks(frames, {5})));
  // Waiting for the later frame, then checking the one before it, proves both frames came whole
  // and in order.
  ASSERT_TRUE(session.m_client.WaitForMessage(kRow2, kMustHappenMs));
  const auto messages = session.m_client.Messages();
  EXPECT_EQ(messages[messages.size() - 2], kRow1);
}

// Describes one fault: inject acts on a logged-in session, and logLine must appear somewhere in
// that session's log.
struct Fault {
  const char* name;
  std::function<void(CLoopbackPeer&, CRecordingClient&)> inject;
  const char* logLine;
};

TEST(Client, EveryFaultEndsTheConnectionOnceWithItsLogLine) {
  const Fault faults[] = {
      {"byte other than FS", [](CLoopbackPeer& p, CRecordingClient&) { p.SendFrames("X" + kRow1); },
       "Exception: message doesn't start with <FS>"},
      {"zero-length block", [](CLoopbackPeer& p, CRecordingClient&) { p.SendRaw(std::string("\0\0", 2)); },
       "Exception: zlib filter: block has zero length"},
      {"bad zlib data", [](CLoopbackPeer& p, CRecordingClient&) { p.SendRaw(CLoopbackPeer::Block("garbage!")); },
       "Exception: zlib: inflate error: -3"},
      {"second compression switch", [](CLoopbackPeer& p, CRecordingClient&) { p.SendFrames(kCompressionOn); },
       "Exception: compression switched on a second time"},
      {"close in mid-frame",
       [](CLoopbackPeer& p, CRecordingClient&) {
         // A frame with no closing FS, followed by a close, must end the connection without
         // delivering the partial frame.
         p.SendFrames("\x1C" "2\x1DQUO");
         p.CloseConnection();
       },
       "Error Stage: gracefully closed"},
      {"connection reset", [](CLoopbackPeer& p, CRecordingClient&) { p.ResetConnection(); },
       "WSAError:10054, Connection reset by peer, Error Stage: recv error"},
      {"peer stops reading",
       [](CLoopbackPeer& p, CRecordingClient& c) {
         // Once the peer stops reading, each 1048582-byte frame fills socket buffers until a Write
         // fails. The loop stops at the first failure, and 64 frames are more than the buffers
         // hold.
         p.StopReading();
         const std::string big = "\x1C" "120\x1D" + std::string(1 << 20, 'a') + "\x1C";
         for (int i = 0; i < 64; ++i)
           if (!c.Write(big.data(), static_cast<int>(big.size()), false)) break;
       },
       "FAILED: WRITE -1, WSAError:10060"},
  };
  // Each fault gets a fresh session, so the disconnection count starts at zero and the log holds
  // only this fault's lines.
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    CSession session;
    session.LogIn();
    fault.inject(*session.m_peer, session.m_client);
    ASSERT_TRUE(session.m_client.WaitForDisconnections(1, kMustHappenMs));
    session.ExpectTornDown();
    const std::string log = session.LogText();
    EXPECT_NE(log.find(fault.logLine), std::string::npos) << log;
  }
}

// Connect returns true even though nothing listens on the port. Connecting happens on the client's
// thread, and the failure arrives as the single disconnection.
TEST(Client, RefusedConnectionNotifiesOnceWithZeroCounters) {
  CSession session;
  KvComm2::CServerSettings server = session.Settings();
  server.port = CLoopbackPeer::UnusedPort();
  ASSERT_TRUE(session.m_client.Connect(server, nullptr));
  ASSERT_TRUE(session.m_client.WaitForDisconnections(1, kMustHappenMs));
  session.ExpectTornDown();
  EXPECT_NE(session.LogText().find("FAILED: Connection failed: -1, WSAError:10061"), std::string::npos);
}

TEST(Client, DisconnectReturnsPromptlyWhileConnecting) {
  KvTest::CSilentListener silent;
  CSession session;
  KvComm2::CServerSettings server = session.Settings();
  server.port = silent.GetPort();
  ASSERT_TRUE(session.m_client.Connect(server, nullptr));
  // Waiting for the thread to start means Disconnect meets a connect already in progress, not one
  // that has yet to begin.
  ASSERT_TRUE(session.m_client.WaitForStart(kMustHappenMs));
  const auto start = Clock::now();
  EXPECT_TRUE(session.m_client.Disconnect());
  const long long took = MsSince(start);
  std::printf("figure: disconnect while connecting took %lld ms\n", took);
  // The bound is kHungMs, not kMustHappenMs, so only a Disconnect that waits out the whole connect
  // attempt fails the test.
  EXPECT_LT(took, KvTest::kHungMs);
  session.ExpectTornDown();
  EXPECT_NE(session.LogText().find("FAILED: Connection failed: -1, WSAError:10004"), std::string::npos);
}

TEST(Client, DisconnectWhileReadingEndsPromptlyAndAReconnectStartsAfresh) {
  CSession session;
  session.LogIn();
  const auto start = Clock::now();
  EXPECT_TRUE(session.m_client.Disconnect());
  const long long took = MsSince(start);
  std::printf("figure: disconnect while reading took %lld ms\n", took);
  EXPECT_LT(took, KvTest::kHungMs);
  session.ExpectTornDown();
  const std::string log = session.LogText();
  EXPECT_NE(log.find("SHUTDOWN: Initiated"), std::string::npos);
  EXPECT_NE(log.find("ShutDown: "), std::string::npos) << log;
  EXPECT_NE(log.find("interrupted by EventShutdown"), std::string::npos);
  // The peer must see the close too, which shows the socket was shut and not just abandoned.
  EXPECT_TRUE(session.m_peer->WaitForDisconnections(1, kMustHappenMs));

  // The same client object connects again. A second peer connection and a cleared login state show
  // that no state was carried over from the first session.
  ASSERT_TRUE(session.m_client.Connect(session.Settings(), nullptr));
  ASSERT_TRUE(session.m_peer->WaitForConnections(2, kMustHappenMs));
  EXPECT_FALSE(session.m_client.IsLoggedIn());
  EXPECT_TRUE(session.m_client.IsConnected());
}

// Each proxy kind is paired with the numeric type the client's proxy settings use for it.
TEST(Client, ConnectsThroughEachProxy) {
  const std::pair<KvTest::ProxyKind, int> kinds[] = {
      {KvTest::ProxyKind::kSocks4, 1}, {KvTest::ProxyKind::kSocks5, 2}, {KvTest::ProxyKind::kHttps, 3}};
  for (const auto& [kind, type] : kinds) {
    SCOPED_TRACE(type);
    KvTest::PeerOptions options;
    options.proxy = kind;
    CSession session(options);
    KvComm2::CProxyServerSettings proxy;
    proxy.type = type;
    proxy.port = session.m_peer->GetPort();
    KvComm2::CServerSettings server = session.Settings();
    // The server address is one the test never serves. The greeting arrives only because the peer,
    // acting as the proxy, answers for the server.
    server.host = L"trade.example";
    server.port = 443;
    ASSERT_TRUE(session.m_client.Connect(server, &proxy));
    ASSERT_TRUE(session.m_client.WaitForMessage(kGreeting, kMustHappenMs));
    KvComm2::CProxyServerSettings stored;
    // The client keeps the proxy settings it connected with and hands them back on request.
    EXPECT_TRUE(session.m_client.GetProxySettings(stored));
    EXPECT_EQ(stored.type, type);
  }
}

TEST(Client, ARefusingProxyIsLoggedWithWhatItAnswered) {
  struct Case {
    const char* name;
    KvTest::ProxyKind kind;
    int type;
    std::vector<std::string> replies;
    const char* logLine;
  };
  const Case cases[] = {
      {"wrong SOCKS v.5 password", KvTest::ProxyKind::kSocks5, 2, {std::string("\x05\x02", 2), std::string("\x01\x01", 2)},
       "\nFAILED: Connection failed: -1, Proxy: SOCKS v.5 proxy refused the user name or password\n"},
      {"server down behind a SOCKS v.5 proxy", KvTest::ProxyKind::kSocks5, 2,
       {std::string("\x05\x02", 2), std::string("\x01\x00", 2), std::string("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10)},
       "\nFAILED: Connection failed: -1, Proxy: SOCKS v.5 proxy could not connect to the server: connection refused\n"},
      {"HTTPS proxy wants a password", KvTest::ProxyKind::kHttps, 3, {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"},
       "\nFAILED: Connection failed: -1, Proxy: HTTPS proxy answered: HTTP/1.1 407 Proxy Authentication Required\n"},
      {"an HTTP proxy taken for SOCKS v.5", KvTest::ProxyKind::kSocks5, 2, {"HTTP/1.1 400 Bad Request\r\n\r\n"},
       "\nFAILED: Connection failed: -1, Proxy: not a SOCKS v.5 proxy, answer 4854\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KvTest::PeerOptions options;
    options.proxy = c.kind;
    // The peer plays the proxy and answers each step with the scripted bytes, in order.
    options.proxyReplies = c.replies;
    CSession session(options);
    KvComm2::CProxyServerSettings proxy;
    proxy.type = c.type;
    proxy.port = session.m_peer->GetPort();
    // Credentials are set so that the SOCKS v.5 cases go through the user-and-password step the
    // scripts answer.
    proxy.authenticate = true;
    proxy.user = L"ivan";
    proxy.password = L"wrong";
    ASSERT_TRUE(session.m_client.Connect(session.Settings(), &proxy));
    ASSERT_TRUE(session.m_client.WaitForDisconnections(1, kMustHappenMs));
    session.ExpectTornDown();
    const std::string log = session.LogText();
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
  }
}

TEST(Client, ShortWritesAreLoggedInFull) {
  CSession session;
  ASSERT_TRUE(session.m_client.Connect(session.Settings(), nullptr));
  ASSERT_TRUE(session.m_client.WaitForMessage(kGreeting, kMustHappenMs));
  // The request is written before any login. The peer sees it as the first frame, with its values
  // split by US.
  ASSERT_TRUE(session.m_client.RequestCompressionMode2());
  ASSERT_TRUE(session.m_peer->WaitForFrameCount(1, kMustHappenMs));
  EXPECT_EQ(session.m_peer->GetFrames()[0], "\x1C" "100\x1D" "1000\x1F" "2\x1F" "0\x1F" "0\x1C");
  // Seven bytes that begin like a login are no login: they are logged as they are.
  const std::string prefixOnly = "\x1C" "100\x1D" "1\x1F";
  // A length of -1 is passed with a terminated string, and the log shows the whole of it.
  ASSERT_TRUE(session.m_client.Write(prefixOnly.c_str(), -1, true));
  EXPECT_NE(session.LogText().find("Out:  " + prefixOnly), std::string::npos);
}

// The handler calls Disconnect on the client's own thread when the greeting arrives. That call
// must not wait for the thread that is making it.
TEST(Client, DisconnectFromAHandlerEndsTheConnectionWithoutWaitingForItself) {
  CSession session;
  session.m_client.m_disconnectOn = kGreeting;
  ASSERT_TRUE(session.m_client.Connect(session.Settings(), nullptr));
  ASSERT_TRUE(session.m_client.WaitForDisconnections(1, kMustHappenMs));
  session.ExpectTornDown();
  EXPECT_TRUE(session.m_peer->WaitForDisconnections(1, kMustHappenMs));
}

TEST(Client, RequestsWrittenFromTheCallersThreadGetTheScriptedReplies) {
  const std::string request = "\x1C" "120\x1D" "CATALOG\x1F" "000000.00\x1C";
  const std::string reply = "\x1C" "220\x1D" "CATALOG\x1D" "1\x1D" "1\x1Dpart\x1C";
  KvTest::PeerOptions options;
  // The hook captures request and reply by reference. Both are declared before the session, so
  // they outlive the peer's thread that runs the hook.
  options.onFrame = [&](CLoopbackPeer& peer, const std::string& frame) {
    if (frame == request) peer.SendFrames(reply);
  };
  CSession session(options);
  session.LogIn();
  ASSERT_TRUE(session.m_client.Write(request.c_str(), -1, true));
  ASSERT_TRUE(session.m_client.WaitForMessage(reply, kMustHappenMs));
  EXPECT_NE(session.LogText().find("Out:  " + request), std::string::npos);
}

TEST(Client, PeerClosingFromItsFrameHookDropsTheConnectionAtOnce) {
  // A script may end the connection when a request comes; the peer's own
  // thread must not wait for a drop that only it can carry out.
  long long hookMs = -1;
  size_t droppedInHook = 0;
  KvTest::PeerOptions options;
  options.onFrame = [&](CLoopbackPeer& peer, const std::string& frame) {
    if (frame != KvTest::LoginFrame("user", "secret")) return;
    const auto start = Clock::now();
    peer.CloseConnection();
    hookMs = MsSince(start);
    // The count is read inside the hook, right after the close returns, on the peer's own thread.
    droppedInHook = peer.GetDisconnectionCount();
  };
  CSession session(options);
  CRecordingClient& client = session.m_client;
  // No compression request is sent, so the login frame is the last one the hook sees before the
  // close.
  client.m_compressAfterLogin = false;
  ASSERT_TRUE(client.Connect(session.Settings(), nullptr));
  ASSERT_TRUE(client.WaitForMessage(kGreeting, kMustHappenMs));
  ASSERT_TRUE(client.LoginByPassword(nullptr));
  ASSERT_TRUE(client.WaitForDisconnections(1, kMustHappenMs));
  session.ExpectTornDown();
  ASSERT_TRUE(session.m_peer->WaitForDisconnections(1, kMustHappenMs));
  session.m_peer.reset();  // joins the peer's thread, which wrote hookMs
  std::printf("figure: close from the frame hook took %lld ms\n", hookMs);
  EXPECT_GE(hookMs, 0);
  // Dropped before the close returned, not after a wait in vain for the peer's own thread.
  EXPECT_EQ(droppedInHook, 1u);
}

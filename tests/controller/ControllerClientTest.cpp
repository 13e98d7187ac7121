// A connected session against the loopback peer: the real client thread, the
// queue and the controller on the test's thread, which drains as the main
// frame's timer does.

#include "controller/ControllerClient.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KvSecureKernel/BaseSecurity.h"
#include "KvSecureKernel/KeyStore.h"
#include "tests/KvSecureKernel/KeyFixture.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/peer/LoopbackPeer.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::CLoopbackPeer;
using KvTest::CRecordingConsumer;
using KvTest::CTestController;
using KvTest::FieldText;
using KvTest::kMustHappenMs;
using KvTest::PumpUntil;
using KvTest::Wire;

// The login frame sent with the user and password in the clear; the counts below check how often
// it reaches the peer.
const std::string kLogin = "\x1C" "100\x1D" "1\x1F" "user\x1F" "secret\x1C";
const std::string kCompressionRequest = "\x1C" "100\x1D" "1000\x1C";
const std::string kSessionStart = "\x1C" "100\x1D" "54\x1C";
const std::string kPing = "\x1C" "100\x1D" "50\x1F" "00:00:00\x1C";
const std::string kQuotesSubscription = "\x1C" "101\x1D" "QUOTES\x1C";
// ORDERS is subscribed inside a type 500 envelope addressed to user.user.kv, while QUOTES goes as
// a bare 101.
const std::string kOrdersSubscription =
    "\x1C" "500\x1D" "kv\x1F" "user.user.kv\x1F" "1\x1D" "1\x1D" "101\x1D" "ORDERS\x1C";

// Answers the closing ping of the subscriptions with a snapshot of QUOTES
// and the status that ends the initial load.
KvTest::PeerOptions ServerOptions() {
  KvTest::PeerOptions options;
  // The peer answers only the ping; every other frame is just recorded for Count.
  options.onFrame = [](CLoopbackPeer& peer, const std::string& frame) {
    if (frame == kPing)
      peer.SendFrames(Wire("|201^QUOTES^~0`1~1`A^~0`2~1`B||201^QUOTES||200^50^00:00:00|"));
  };
  return options;
}

class Session : public ::testing::Test {
 protected:
  // The queue is capped at 16 before Start; the server fields set after Start point the client at
  // the loopback peer, with the credentials that kLogin carries.
  explicit Session(KvTest::PeerOptions options = ServerOptions()) : m_peer(std::move(options)) {
    m_controller.SetMaxQueueLength(16);
    m_controller.Start();
    m_controller.m_server.host = L"127.0.0.1";
    m_controller.m_server.port = m_peer.GetPort();
    m_controller.m_server.user = L"user";
    m_controller.m_server.password = L"secret";
  }

  bool Pump(const std::function<bool()>& done) { return PumpUntil(m_controller, done); }
  size_t Count(const std::string& frame) const { return m_peer.CountFrames(frame); }

  KvTest::CTempModuleDirectory m_directory;
  CLoopbackPeer m_peer;
  CTestController m_controller;
};

TEST_F(Session, LogsInSubscribesAndAppliesTheSnapshotAndUpdates) {
  CRecordingConsumer consumer(&m_controller, "QUOTES");
  // Connect starts the client thread, but nothing is applied until Pump drains the queue on this
  // thread.
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
  // Each setup frame goes exactly once, and the peer has turned compression on after the request.
  EXPECT_EQ(Count(kLogin), 1u);
  EXPECT_EQ(Count(kCompressionRequest), 1u);
  EXPECT_EQ(Count(kSessionStart), 1u);
  EXPECT_EQ(Count(kOrdersSubscription), 1u);
  EXPECT_EQ(Count(kQuotesSubscription), 1u);
  EXPECT_TRUE(m_peer.IsCompressing());
  KvDb2::CTable& quotes = m_controller.Table("QUOTES");
  EXPECT_EQ(quotes.GetRowCount(), 2u);
  EXPECT_EQ(m_controller.GetSnapshotsCompleted(), 1u);
  EXPECT_EQ(consumer.m_calls.back(), "online");

  // An update of key 2, a delete of key 1, and a status 2003 that asks for the password again.
  m_peer.SendFrames(Wire("|3^QUOTES^x~0`2~1`C||1^QUOTES^1||200^2003|"));
  // The greeting and the second request are both reported; the login went once.
  const auto requests = [&] {
    int n = 0;
    for (const auto& status : m_controller.m_statuses) n += status.code == 2003 ? 1 : 0;
    return n;
  };
  // Waiting for both the row count and the second 2003 makes sure all three frames have been
  // processed.
  ASSERT_TRUE(Pump([&] { return quotes.GetRowCount() == 1 && requests() == 2; }));
  EXPECT_EQ(FieldText(quotes, 2, 1), "C");
  EXPECT_EQ(Count(kLogin), 1u);

  // The connection drops: the consumers go off-line; the next one logs in again.
  m_peer.CloseConnection();
  ASSERT_TRUE(Pump([&] { return consumer.m_calls.back() == "offline"; }));
  // What the last connection loaded does not count for the next one.
  ASSERT_TRUE(m_controller.Connect());
  // Connect clears the loaded flag at once, before any frame of the new connection arrives.
  EXPECT_FALSE(m_controller.IsDataLoaded());
  ASSERT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
  EXPECT_EQ(Count(kLogin), 2u);
  // The second connection's status 50 counts as a new initial load.
  EXPECT_EQ(m_controller.m_initialLoads, 2);
}

TEST_F(Session, RecordRequestsTravelInThePlainEnvelope) {
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
  // Key 42, with field 1 set to X.
  KvDb2::CRow row(m_controller.Table("QUOTES"));
  row.SetField(0, CValue(42));
  row.SetField(1, CValue("X"));
  EXPECT_TRUE(m_controller.Table("QUOTES").RequestUpdateRow(row));
  const std::string expected =
      "\x1C" "500\x1D" "kv\x1F" "user.user.kv\x1F" "1\x1D" "1\x1D" "3\x1D" "QUOTES\x1F" "42\x1E" "0\x1F" "42\x1E" "1\x1F" "X\x1C";
  EXPECT_TRUE(m_peer.WaitForFrame(expected, kMustHappenMs));
  // Unless asked, a plain table's message goes unwrapped, an addressed one's wrapped.
  EXPECT_TRUE(m_controller.SendTableMessage("QUOTES", Wire("|9^QUOTES|"), false));
  EXPECT_TRUE(m_peer.WaitForFrame(Wire("|9^QUOTES|"), kMustHappenMs));
  EXPECT_TRUE(m_controller.SendTableMessage("ORDERS", Wire("|9^ORDERS|"), false));
  EXPECT_TRUE(m_peer.WaitForFrame(Wire("|500^kv`user.user.kv`1^1^9^ORDERS|"), kMustHappenMs));
  // A frame with no content is refused rather than wrapped.
  EXPECT_FALSE(m_controller.GetClient()->SendEnveloped(Wire("|")));
}

TEST_F(Session, ALoginResultOfAnEarlierConnectionIsNotActedOnInALaterOne) {
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
  // Reconnecting gives a new connection number; waiting for the second session start makes sure
  // the new login has finished.
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return Count(kSessionStart) == 2 && m_controller.IsDataLoaded(); }));
  const uint32_t current = m_controller.GetClient()->GetConnection();
  // Two login results, one with each code, stamped with the previous connection's number.
  m_controller.PostEvent(std::make_unique<CLoginResultEvent>(0, current - 1), nullptr);
  m_controller.PostEvent(std::make_unique<CLoginResultEvent>(1, current - 1), nullptr);
  while (m_controller.ProcessEvent()) {
  }
  // No third session start and no disconnection, so both stale results were ignored.
  EXPECT_EQ(Count(kSessionStart), 2u);
  EXPECT_TRUE(m_controller.IsConnected());
}

// Whichever status asks for the password, the plain login goes once per connection.
class GreetedSession : public Session, public ::testing::WithParamInterface<const char*> {
 protected:
  // The same server as ServerOptions, but greeting with the given status code.
  static KvTest::PeerOptions Greeting(const char* code) {
    KvTest::PeerOptions options = ServerOptions();
    options.greeting = code;
    return options;
  }
  GreetedSession() : Session(Greeting(GetParam())) {}
};

TEST_P(GreetedSession, TheRequestedLoginGoesOnce) {
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
  // The same code is sent again after the login.
  m_peer.SendFrames(KvTest::StatusFrame(GetParam()));
  // Waits for the statuses to be reported, then checks that no second login went out.
  ASSERT_TRUE(Pump([&] { return m_controller.m_statuses.size() >= 3; }));
  EXPECT_EQ(Count(kLogin), 1u);
}

INSTANTIATE_TEST_SUITE_P(Codes, GreetedSession, ::testing::Values("2003", "2004", "2007"));

TEST_F(Session, AnEncryptedEnvelopeWithoutSecurityEndsTheConnection) {
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
  // A mode 3 body arriving while the controller has no security object.
  m_peer.SendFrames(Wire("|500^kv`user.user.kv`1^3^QUJD|"));
  ASSERT_TRUE(Pump([&] { return !m_controller.m_statuses.empty() && m_controller.m_statuses.back().code == -1; }));
  EXPECT_FALSE(m_controller.IsConnected());
  // The peer sees the disconnection too, so the client really closed the connection.
  EXPECT_TRUE(m_peer.WaitForDisconnections(1, kMustHappenMs));
}

class RefusedSession : public Session {
 protected:
  static KvTest::PeerOptions Refusing() {
    KvTest::PeerOptions options;
    // The peer expects another password, so the client's secret is refused.
    options.password = "other";
    return options;
  }
  RefusedSession() : Session(Refusing()) {}
};

TEST_F(RefusedSession, ARefusedLoginDisconnectsAndReportsTheRefusal) {
  CRecordingConsumer consumer(&m_controller, "QUOTES");
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return !consumer.m_calls.empty() && consumer.m_calls.back() == "offline"; }));
  EXPECT_FALSE(m_controller.IsConnected());
  // After the refusal neither compression nor a session start is requested, and status 2 is the
  // last one reported.
  EXPECT_EQ(Count(kCompressionRequest), 0u);
  EXPECT_EQ(Count(kSessionStart), 0u);
  ASSERT_FALSE(m_controller.m_statuses.empty());
  EXPECT_EQ(m_controller.m_statuses.back().code, 2);
}

// The client's and the server's key files, and the server's side of the kernel.
class SecureSession : public Session {
 protected:
  SecureSession() {
    // Writes matching key files for both sides; the client's security is made from the first file
    // and the peer's kernel from the second.
    EXPECT_TRUE(KvSecure::WriteKeyFilePair(m_clientFile, KvTest::kClient, m_serverFile, KvTest::kServer,
                                           KvTest::Options(true, false)));
    m_controller.CreateSecurity("", m_clientFile, KvTest::kClient, KvTest::kServer);
    m_server = std::make_unique<CBaseSecurity>("", m_serverFile, KvTest::kServer, KvTest::kClient);
  }

  std::string Decrypt(const std::string& text) {
    std::vector<uint8_t> plain;
    // Opens a block the client encrypted, using the peer's kernel.
    m_server->Decrypt(reinterpret_cast<const uint8_t*>(text.data()), text.size(), plain, nullptr);
    return std::string(plain.begin(), plain.end());
  }
  std::string Encrypt(const std::string& text) {
    std::vector<uint8_t> block;
    m_server->Encrypt(reinterpret_cast<const uint8_t*>(text.data()), text.size(), block, nullptr);
    return std::string(block.begin(), block.end());
  }
  // The last frame the peer received that starts with the prefix.
  std::string FrameStartingWith(const std::string& prefix) {
    std::string found;
    // Keeps overwriting found, so the last match wins.
    for (const std::string& frame : m_peer.GetFrames())
      if (frame.compare(0, prefix.size(), prefix) == 0) found = frame;
    return found;
  }

  std::string m_clientFile = m_directory.File("client.key").string();
  std::string m_serverFile = m_directory.File("server.key").string();
  std::unique_ptr<CBaseSecurity> m_server;
};

TEST_F(SecureSession, TheRequestedPasswordGoesEncryptedAndOnlyOnce) {
  ASSERT_TRUE(m_controller.Connect());
  const std::string prefix = "\x1C" "100\x1D" "1\x1F" "user\x1F";
  // Waits for any login frame carrying the user, whether encrypted or not.
  ASSERT_TRUE(Pump([&] { return !FrameStartingWith(prefix).empty(); }));
  const std::string login = FrameStartingWith(prefix);
  // The body between the prefix and the final byte decrypts to the password, and the plain kLogin
  // never appeared.
  EXPECT_EQ(Decrypt(login.substr(prefix.size(), login.size() - prefix.size() - 1)), "secret");
  EXPECT_EQ(Count(kLogin), 0u);
}

TEST_F(SecureSession, RecordRequestsAndIncomingEnvelopesAreEncrypted) {
  // The peer takes only the plain password: log in without security first.
  m_controller.DeleteSecurity();
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return m_controller.IsDataLoaded(); }));
  // Security is switched on only after the plain login and the initial load.
  m_controller.CreateSecurity("", m_clientFile, KvTest::kClient, KvTest::kServer);

  KvDb2::CRow row(m_controller.Table("ORDERS"));
  row.SetField(1, CValue(2.5));
  EXPECT_TRUE(m_controller.Table("ORDERS").RequestInsertRow(row));
  const std::string prefix = "\x1C" "500\x1D" "kv\x1F" "user.user.kv\x1F" "1\x1D" "3\x1D";
  ASSERT_TRUE(Pump([&] { return !FrameStartingWith(prefix).empty(); }));
  const std::string envelope = FrameStartingWith(prefix);
  // The envelope's body is the type 2 insert of ORDERS, with no key and field 1 set to 2.5.
  EXPECT_EQ(Decrypt(envelope.substr(prefix.size(), envelope.size() - prefix.size() - 1)),
            "2\x1D" "ORDERS\x1F\x1E" "1\x1F" "2.5");

  // The server's encrypted envelope is opened and dispatched; a corrupted one is not.
  const std::string body = Encrypt(Wire("2^QUOTES^x~0`9~1`Z"));
  std::string corrupted = body;
  // Changes one byte in the middle so that decryption fails.
  corrupted[corrupted.size() / 2] = corrupted[corrupted.size() / 2] == 'A' ? 'B' : 'A';
  m_peer.SendFrames(Wire("|500^kv`user.user.kv`1^3^") + corrupted + Wire("|"));
  m_peer.SendFrames(Wire("|500^kv`user.user.kv`1^3^") + body + Wire("|"));
  bool refused = false;
  // Drains by hand rather than with Pump, so an exception from the bad envelope can be caught and
  // noted while waiting for key 9.
  for (int i = 0; i < 500 && FieldText(m_controller.Table("QUOTES"), 9, 1) != "Z"; ++i) {
    m_controller.GetQueueEvent().Wait(10);
    try {
      m_controller.ProcessEvents(50);
    } catch (const Win32::CException&) {
      refused = true;
    }
  }
  EXPECT_EQ(FieldText(m_controller.Table("QUOTES"), 9, 1), "Z");
  // The corrupted envelope surfaced as an exception from ProcessEvents, and the good one still
  // wrote key 9: three QUOTES rows with the snapshot's two.
  EXPECT_TRUE(refused);
  EXPECT_EQ(m_controller.Table("QUOTES").GetRowCount(), 3u);
}

// A failed encryption sends nothing: no empty body, never the password in the clear.
TEST_F(SecureSession, AFailedEncryptionSendsNothing) {
  // The test controller's Crypt is made to fail.
  m_controller.m_failCrypt = true;
  ASSERT_TRUE(m_controller.Connect());
  ASSERT_TRUE(Pump([&] { return !m_controller.m_statuses.empty(); }));
  // The password request is reported, but no login frame follows it.
  EXPECT_EQ(m_controller.m_statuses[0].code, 2003);
  EXPECT_TRUE(FrameStartingWith("\x1C" "100\x1D" "1\x1F").empty());

  // Logged in by hand, a request that cannot be encrypted does not go out.
  m_controller.GetClient()->LoginByPassword(nullptr);
  ASSERT_TRUE(Pump([&] { return m_controller.GetClient()->IsLoggedIn(); }));
  KvDb2::CRow row(m_controller.Table("ORDERS"));
  row.SetField(1, CValue(2.5));
  // The insert request returns false because its body could not be encrypted.
  EXPECT_FALSE(m_controller.Table("ORDERS").RequestInsertRow(row));
  EXPECT_TRUE(FrameStartingWith("\x1C" "500\x1D" "kv\x1F" "user.user.kv\x1F" "1\x1D" "3").empty());
}

TEST_F(SecureSession, AFailedSecurityObjectLeavesNone) {
  EXPECT_TRUE(m_controller.IsSecure());
  // A key name that does not match the file makes CreateSecurity throw, and afterwards the earlier
  // security object is gone too.
  EXPECT_THROW(m_controller.CreateSecurity("", m_clientFile, "stranger", KvTest::kServer), Win32::CException);
  EXPECT_FALSE(m_controller.IsSecure());
  std::string output = "stale";
  // Crypt without a security object fails and empties output instead of leaving the stale text.
  EXPECT_FALSE(m_controller.Crypt("x", output, true, nullptr));
  EXPECT_TRUE(output.empty());
}

}  // namespace

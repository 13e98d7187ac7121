/*
 * Drives CTcpSocket against a loopback peer, or a listener that never answers, to check connecting
 * by address and by name, receive and send time-outs, stopping a connect from outside, seeing the
 * peer close, and moving whole buffers. Failures come back as -1, and the numeric Winsock code is
 * then read with GetError. Create must come before Connect; a socket that was never created fails
 * both Connect and Close. The timing figures are printed so slow machines can be judged.
 */
#include "comm/TcpSocket.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "comm/WinsockError.h"
#include "tests/peer/LoopbackPeer.h"
#include "tests/support/Timeouts.h"

namespace {

using Clock = std::chrono::steady_clock;
using KvComm2::CTcpSocket;

// Uses the steady clock, so a change of the wall clock cannot make the measured time negative or
// too long.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Clears the greeting so the peer sends nothing on connect, and the receive tests start from an
// empty stream.
KvTest::PeerOptions Silent() {
  KvTest::PeerOptions options;
  options.greeting.clear();
  return options;
}

}  // namespace

TEST(WinsockError, TextsOfTheOriginalCodes) {
  EXPECT_STREQ(KvComm2::GetWinsockErrorText(0), L"No error");
  EXPECT_STREQ(KvComm2::GetWinsockErrorText(10054), L"Connection reset by peer");
  EXPECT_STREQ(KvComm2::GetWinsockErrorText(10061), L"Connection refused");
  EXPECT_STREQ(KvComm2::GetWinsockErrorText(11001), L"Host not found");
  EXPECT_STREQ(KvComm2::GetWinsockErrorText(6), L"Event object handle not valid");
  EXPECT_STREQ(KvComm2::GetWinsockErrorText(12345), L"Unknown error");
}

// A receive that times out returns 0, not -1. Only once the peer has closed does it return -1,
// with the error set to kStageClosed.
TEST(TcpSocket, ReceiveTimesOutThenSeesThePeerClose) {
  KvTest::CLoopbackPeer peer(Silent());
  CTcpSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_EQ(socket.Connect(L"127.0.0.1", peer.GetPort()), 0);
  ASSERT_TRUE(peer.WaitForConnections(1, 5000));
  char buffer[16];
  const auto start = Clock::now();
  EXPECT_EQ(socket.Receive(buffer, sizeof buffer, 100), 0);
  const long long waited = MsSince(start);
  std::printf("figure: receive time-out of 100 ms fired after %lld ms\n", waited);
  // Only a lower bound is checked, since scheduling can only make the wait longer.
  EXPECT_GE(waited, 100);
  peer.CloseConnection();
  int result = 0;
  // The close can take a moment to arrive, so the receive is retried up to 50 times at 100 ms
  // each, about 5 s, stopping at the first nonzero result.
  for (int i = 0; i < 50 && result == 0; ++i) result = socket.Receive(buffer, sizeof buffer, 100);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(socket.GetError(), CTcpSocket::kStageClosed);
}

TEST(TcpSocket, ConnectsByNameAndFailsWithTheOriginalCodes) {
  KvTest::CLoopbackPeer peer(Silent());
  CTcpSocket byName;
  ASSERT_TRUE(byName.Create());
  EXPECT_EQ(byName.Connect(L"localhost", peer.GetPort()), 0);

  CTcpSocket refused;
  ASSERT_TRUE(refused.Create());
  // Nothing listens on the unused port, so the connect is refused with 10061.
  EXPECT_EQ(refused.Connect(L"127.0.0.1", KvTest::CLoopbackPeer::UnusedPort()), -1);
  EXPECT_EQ(refused.GetError(), 10061);

  // A host starting with a digit is taken as an address, never looked up.
  CTcpSocket digits;
  ASSERT_TRUE(digits.Create());
  EXPECT_EQ(digits.Connect(L"1host.example", peer.GetPort()), -1);
  EXPECT_EQ(digits.GetError(), 10022);

  CTcpSocket none;
  // Create is never called here, so Connect and Close both fail on a socket that does not exist.
  EXPECT_EQ(none.Connect(L"127.0.0.1", peer.GetPort()), -1);
  EXPECT_EQ(none.GetError(), 10038);
  EXPECT_EQ(none.Close(), -1);
}

// Connect consults the stop test while it waits. The callback answers true on its fifth call, so
// Connect returns -1 with 10004 after exactly five asks and well before kHungMs.
TEST(TcpSocket, ConnectGivesUpWhenAskedToStop) {
  KvTest::CSilentListener silent;
  // The listener never answers, so the connect keeps asking; the fifth
  // question says stop.
  int asked = 0;
  CTcpSocket socket;
  // The lambda holds asked by reference. asked is declared before the socket, so it outlives the
  // socket that stores the lambda.
  socket.SetStopTest([&] { return ++asked >= 5; });
  ASSERT_TRUE(socket.Create());
  const auto start = Clock::now();
  EXPECT_EQ(socket.Connect(L"127.0.0.1", silent.GetPort()), -1);
  EXPECT_EQ(socket.GetError(), 10004);
  EXPECT_EQ(asked, 5);
  const long long took = MsSince(start);
  std::printf("figure: connect stopped at the fifth ask after %lld ms\n", took);
  EXPECT_LT(took, KvTest::kHungMs);
}

// With the peer no longer reading, the buffers on both ends fill. A send of 1 MiB with a 200 ms
// deadline then fails with 10060, and up to 64 MiB is offered before the test gives up.
TEST(TcpSocket, SendToAPeerThatStopsReadingFailsAtItsDeadline) {
  KvTest::CLoopbackPeer peer(Silent());
  CTcpSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_EQ(socket.Connect(L"127.0.0.1", peer.GetPort()), 0);
  ASSERT_TRUE(peer.WaitForConnections(1, 5000));
  peer.StopReading();
  const std::string chunk(1 << 20, 'a');
  int result = 0;
  for (int i = 0; i < 64 && result != -1; ++i) result = socket.Send(chunk.data(), static_cast<int>(chunk.size()), 200);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(socket.GetError(), 10060);
}

// Send returns the byte count it sent. ReceiveAll is expected to wait until all six requested
// bytes have come in, however they were split. Close returns 0, leaves the socket invalid, and the
// peer sees the disconnection.
TEST(TcpSocket, SendAndReceiveAllCarryEveryByte) {
  KvTest::CLoopbackPeer peer(Silent());
  CTcpSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_EQ(socket.Connect(L"127.0.0.1", peer.GetPort()), 0);
  const std::string frame = KvTest::StatusFrame("1");
  EXPECT_EQ(socket.Send(frame.data(), static_cast<int>(frame.size()), 1000), static_cast<int>(frame.size()));
  EXPECT_TRUE(peer.WaitForFrame(frame, 5000));
  ASSERT_TRUE(peer.SendRaw("abcdef"));
  char buffer[6];
  EXPECT_EQ(socket.ReceiveAll(buffer, 6, 5000), 6);
  EXPECT_EQ(std::string(buffer, 6), "abcdef");
  EXPECT_EQ(socket.Close(), 0);
  EXPECT_FALSE(socket.IsValid());
  EXPECT_TRUE(peer.WaitForDisconnections(1, 5000));
}

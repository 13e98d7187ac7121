#include "platform/Socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

// Each request is written whole in one send. A short write held back until
// the previous one is acknowledged waits for the server's delayed
// acknowledgement: every pair of requests sent back to back, as at log-in,
// would lose tens of milliseconds.
TEST(Socket, ATcpSocketSendsShortWritesAtOnce) {
  int error = 0;
  const Platform::SocketHandle socket = Platform::OpenTcpSocket(error);
  ASSERT_NE(socket, Platform::kInvalidSocket) << error;
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  ASSERT_EQ(::getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
  EXPECT_NE(noDelay, 0);
  Platform::CloseSocket(socket);
}

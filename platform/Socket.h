#pragma once
// TCP sockets over POSIX, in the shape the communication client needs: every
// socket is non-blocking, so no call waits longer than the time-out it is
// given, and errors come back in the original socket library's numbering
// (10061 connection refused, 11001 host not found, ...), which the client's
// logs and error texts are written in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// Error codes in the original numbering.
namespace SocketError {
constexpr int kNone = 0;
constexpr int kInterrupted = 10004;
constexpr int kInvalidArgument = 10022;
constexpr int kWouldBlock = 10035;
constexpr int kInProgress = 10036;
constexpr int kNotSocket = 10038;
constexpr int kShutDown = 10058;
constexpr int kTimedOut = 10060;
constexpr int kRefused = 10061;
constexpr int kHostNotFound = 11001;
constexpr int kTryAgain = 11002;
constexpr int kNoRecovery = 11003;
constexpr int kNoData = 11004;
constexpr int kNoMemory = 8;
}  // namespace SocketError

// The original code for a system error number; an unmapped number comes back
// negated, so it never reads as one of the original codes.
int SocketErrorFromErrno(int errnoValue);

// Asked between waits: true when the caller must give up.
using StopTest = std::function<bool()>;

// A non-blocking, close-on-exec IPv4 stream socket that sends each write at
// once (no coalescing of short writes), or kInvalidSocket with `error` set.
SocketHandle OpenTcpSocket(int& error);
void CloseSocket(SocketHandle socket);

// A dotted IPv4 address in any of the forms inet_addr takes ("10.1.2.3",
// "127.1"), in network byte order. False when it is not one.
bool ParseIPv4(std::string_view text, uint32_t& address);

// Resolves a host name to its first IPv4 address (network order), asking
// `stop` every few tens of milliseconds. The system's resolver cannot be
// interrupted, so it runs on a short-lived thread of its own that a caller
// who stops leaves behind. Returns 0, kInterrupted when stopped,
// or the failure's code (kHostNotFound, kTryAgain, ...).
int ResolveIPv4(const std::string& host, uint32_t& address, const StopTest& stop);

// Starts connecting: 0 when connected at once, kInProgress while it goes on
// (wait until writable, then ask PendingError), or the failure's code.
int StartConnect(SocketHandle socket, uint32_t address, uint16_t port);
// The outcome of a finished connect (0 when it succeeded).
int PendingError(SocketHandle socket);

// Waits until the socket can be read (data, end of stream or an error) or
// written: 1 ready, 0 time-out, -1 failure with `error` set.
int WaitReadable(SocketHandle socket, int timeoutMs, int& error);
int WaitWritable(SocketHandle socket, int timeoutMs, int& error);

// Bytes read, 0 when the peer has closed its side, -1 with `error` set
// (kWouldBlock when nothing is waiting).
long ReceiveSome(SocketHandle socket, char* buffer, size_t length, int& error);
// Bytes written, or -1 with `error` set. Never raises SIGPIPE.
long SendSome(SocketHandle socket, const char* buffer, size_t length, int& error);

// 0, or the failure's code.
int ShutdownSend(SocketHandle socket);
// Ends both directions, which wakes a thread waiting to read the socket.
int ShutdownBoth(SocketHandle socket);

}  // namespace Platform

/*
 * Implements the socket calls over POSIX sockets, translating each errno into the numbering of
 * Socket.h through a lookup table. Name resolution runs getaddrinfo on a detached thread that
 * shares a reference-counted Lookup record with the caller, who asks a stop test every 20 ms while
 * the record is unfinished. Connecting is split into StartConnect, a wait until writable and
 * PendingError. Reads, writes and waits retry on EINTR themselves, so callers see only real
 * failures or time-outs.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace Platform {
namespace {

struct ErrnoCode {
  int errnoValue;
  int code;
};

// Scanned linearly by SocketErrorFromErrno, and the first match wins. Several errno values share
// one code: EPIPE and ESHUTDOWN both give kShutDown, and ENOMEM gives kNoMemory rather than a code
// of the 10000 series.
const ErrnoCode kErrnoCodes[] = {
    {EINTR, 10004},        {EBADF, 10009},           {EACCES, 10013},         {EPERM, 10013},
    {EFAULT, 10014},       {EINVAL, 10022},          {EMFILE, 10024},         {ENFILE, 10024},
    {EWOULDBLOCK, 10035},  {EAGAIN, 10035},          {EINPROGRESS, 10036},    {EALREADY, 10037},
    {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},       {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},     {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},     {ENETUNREACH, 10051},     {ENETRESET, 10052},      {ECONNABORTED, 10053},
    {ECONNRESET, 10054},   {ENOBUFS, 10055},         {EISCONN, 10056},        {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},    {EPIPE, 10058},           {ETOOMANYREFS, 10059},   {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {ELOOP, 10062},           {ENAMETOOLONG, 10063},   {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},       {EUSERS, 10068},         {EDQUOT, 10069},
    {ESTALE, 10070},       {EREMOTE, 10071},         {ENOMEM, 8},
};

// Reads errno at once, so it must be called straight after the failing call, before anything else
// can overwrite errno.
int LastError() { return SocketErrorFromErrno(errno); }

// Meant for non-zero getaddrinfo results only: zero falls to the default and yields kNoRecovery.
// EAI_SYSTEM leaves its cause in errno, so that case goes through the errno table instead.
int ResolverError(int gaiCode) {
  switch (gaiCode) {
    case EAI_NONAME: return SocketError::kHostNotFound;
    case EAI_AGAIN: return SocketError::kTryAgain;
    case EAI_FAIL: return SocketError::kNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA: return SocketError::kNoData;
#endif
    case EAI_ADDRFAMILY: return SocketError::kNoData;
    case EAI_MEMORY: return SocketError::kNoMemory;
    case EAI_SYSTEM: return LastError();
    default: return SocketError::kNoRecovery;
  }
}

// One look-up, run on a thread of its own so that the caller can give up on
// it; whichever of the two lets go last frees it.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  // finished, result and address are written only under mutex. result stays kNoRecovery until
  // RunLookup stores its outcome.
  bool finished = false;
  int result = SocketError::kNoRecovery;
  uint32_t address = 0;
};

void RunLookup(const std::shared_ptr<Lookup>& lookup, const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  // When getaddrinfo succeeds this value is replaced below, so a list with no usable IPv4 entry
  // reports kHostNotFound.
  int result = ResolverError(code);
  uint32_t address = 0;
  if (code == 0) {
    result = SocketError::kHostNotFound;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
      // Entries too short to hold a sockaddr_in are skipped, so the cast below never reads past
      // the address. The first acceptable entry wins.
      if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) continue;
      address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
      result = SocketError::kNone;
      break;
    }
    // Freed only on success, since a failed getaddrinfo leaves found unset.
    freeaddrinfo(found);
  }
  {
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->finished = true;
    lookup->result = result;
    lookup->address = address;
  }
  // The notify comes after the lock is released, so the woken caller does not block at once on the
  // mutex. A caller that has already given up never reads the result, and this thread's own
  // shared_ptr keeps the record alive until here.
  lookup->done.notify_all();
}

int WaitFor(SocketHandle socket, short events, int timeoutMs, int& error) {
  pollfd entry{socket, events, 0};
  for (;;) {
    // A negative time-out becomes 0, which is an immediate check, not an endless wait. After EINTR
    // the poll starts over with the full time-out.
    const int result = ::poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
    // Any reported event counts, including POLLERR and POLLHUP, so a failed or closed socket also
    // reads as ready and the next call reports the cause.
    if (result > 0) return 1;
    if (result == 0) return 0;
    if (errno == EINTR) continue;
    error = LastError();
    return -1;
  }
}

}  // namespace

int SocketErrorFromErrno(int errnoValue) {
  if (errnoValue == 0) return SocketError::kNone;
  for (const ErrnoCode& entry : kErrnoCodes)
    if (entry.errnoValue == errnoValue) return entry.code;
  // For example, ECONNREFUSED gives 10061, while an unmapped value such as 5 gives -5.
  return -errnoValue;
}

SocketHandle OpenTcpSocket(int& error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  // error is set on both paths, to kNone on success, so callers can test it without checking the
  // handle.
  error = fd < 0 ? LastError() : SocketError::kNone;
  if (fd < 0) return kInvalidSocket;
  // Every message goes out whole in one send: holding a short one back until
  // the previous one is acknowledged only makes it wait for the server's
  // delayed acknowledgement (tens of milliseconds per request at log-in).
  const int noDelay = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  return fd;
}

void CloseSocket(SocketHandle socket) {
  if (socket != kInvalidSocket) ::close(socket);
}

bool ParseIPv4(std::string_view text, uint32_t& address) {
  // inet_aton needs a NUL-terminated string, which a string_view does not guarantee, hence the
  // copy. The empty check keeps an empty text from reaching it.
  const std::string copy(text);
  in_addr parsed{};
  if (copy.empty() || ::inet_aton(copy.c_str(), &parsed) == 0) return false;
  address = parsed.s_addr;
  return true;
}

int ResolveIPv4(const std::string& host, uint32_t& address, const StopTest& stop) {
  auto lookup = std::make_shared<Lookup>();
  try {
    // std::thread copies lookup and host, so the thread holds its own reference and string after
    // this function returns. A failure to create the thread is reported as kNoMemory.
    std::thread(RunLookup, lookup, host).detach();
  } catch (const std::system_error&) {
    return SocketError::kNoMemory;
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  while (!lookup->finished) {
    // The resolver cannot be interrupted; a caller that stops leaves it to
    // finish on its own.
    if (stop && stop()) return SocketError::kInterrupted;
    // Short timed waits let stop be asked every 20 ms. A spurious wake-up just loops back to the
    // finished test.
    lookup->done.wait_for(lock, std::chrono::milliseconds(20));
  }
  // address is written only on success; on any failure the caller's value is left as it was.
  if (lookup->result == SocketError::kNone) address = lookup->address;
  return lookup->result;
}

int StartConnect(SocketHandle socket, uint32_t address, uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = address;
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
    return SocketError::kNone;
  // A non-blocking connect interrupted by a signal keeps going in the background. EINTR is
  // therefore treated like EINPROGRESS and finished the same way: wait until writable, then read
  // PendingError.
  if (errno == EINPROGRESS || errno == EINTR) return SocketError::kInProgress;
  return LastError();
}

int PendingError(SocketHandle socket) {
  int value = 0;
  socklen_t size = sizeof value;
  // Reading SO_ERROR also clears it, so the outcome of a connect can be read only once.
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &value, &size) != 0) return LastError();
  return SocketErrorFromErrno(value);
}

int WaitReadable(SocketHandle socket, int timeoutMs, int& error) {
  return WaitFor(socket, POLLIN, timeoutMs, error);
}

int WaitWritable(SocketHandle socket, int timeoutMs, int& error) {
  return WaitFor(socket, POLLOUT, timeoutMs, error);
}

long ReceiveSome(SocketHandle socket, char* buffer, size_t length, int& error) {
  for (;;) {
    const ssize_t got = ::recv(socket, buffer, length, 0);
    // A zero length asks for nothing and also returns 0, which reads the same as the peer having
    // closed.
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    error = LastError();
    return -1;
  }
}

long SendSome(SocketHandle socket, const char* buffer, size_t length, int& error) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE failure, reported as kShutDown,
    // instead of a signal. A partial write returns the count sent, and the caller resends the
    // rest.
    const ssize_t sent = ::send(socket, buffer, length, MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<long>(sent);
    if (errno == EINTR) continue;
    error = LastError();
    return -1;
  }
}

// SHUT_WR sends end-of-stream to the peer while this side can still read its reply.
int ShutdownSend(SocketHandle socket) {
  return ::shutdown(socket, SHUT_WR) == 0 ? SocketError::kNone : LastError();
}

int ShutdownBoth(SocketHandle socket) {
  return ::shutdown(socket, SHUT_RDWR) == 0 ? SocketError::kNone : LastError();
}

}  // namespace Platform

/*
 * Wraps one TCP socket over the Platform socket calls. Connect, Send and ReceiveAll wait in slices
 * of at most 100 ms and consult the stop test between slices. Receive waits once for its own
 * time-out. Receive stores its stage in m_error and the system code separately. The other methods
 * pass a single code through Fail, which sets both fields. Close drains a bounded amount of input
 * before releasing the handle.
 */
#include "comm/TcpSocket.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/CodePage1251.h"

namespace KvComm2 {
namespace {

using Clock = std::chrono::steady_clock;

// No single wait is longer than this, so a stop request is seen quickly.
constexpr int kSliceMs = 100;
// Close drains what the peer still sends, but a peer that keeps sending must
// not keep the closing thread here.
constexpr int kDrainLimit = 64 * 1024;

const wchar_t* const kStageNames[] = {L"unknown",           L"socket not valid",  L"select failed",
                                      L"gracefully closed", L"recv error",        L"readfds unmarked"};

// Gives the milliseconds left until the deadline, clamped at 0. A deadline 250 ms away gives 250,
// and one already passed gives 0, which callers take as the time-out.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

CTcpSocket::~CTcpSocket() { Platform::CloseSocket(m_socket); }

// Maps a stage number to its name. Anything outside 0 to kStageNotReadable, such as -1 or 7, gives
// "unknown".
const wchar_t* CTcpSocket::GetStageName(int stage) {
  if (stage < 0 || stage > kStageNotReadable) return kStageNames[0];
  return kStageNames[stage];
}

// Records one code as both the error and the system error and returns -1, so callers can end with
// return Fail(code).
int CTcpSocket::Fail(int code) {
  m_error = code;
  m_systemError = code;
  return -1;
}

bool CTcpSocket::Create() {
  if (IsValid()) return true;
  int error = 0;
  m_socket = Platform::OpenTcpSocket(error);
  if (!IsValid()) Fail(error);
  return IsValid();
}

int CTcpSocket::Connect(const std::wstring& host, uint16_t port) {
  if (!IsValid()) return Fail(Platform::SocketError::kNotSocket);
  const std::string name = Platform::WideToCp1251(host);
  uint32_t address = 0;
  // A leading letter selects name resolution, which also receives the stop test. Anything else, an
  // empty name included, goes to the dotted-address parser.
  if (!name.empty() && std::isalpha(static_cast<unsigned char>(name[0]))) {
    const int resolved = Platform::ResolveIPv4(name, address, m_stop);
    if (resolved != 0) return Fail(resolved);
  } else if (!Platform::ParseIPv4(name, address)) {
    return Fail(Platform::SocketError::kInvalidArgument);
  }
  m_address = address;
  int result = Platform::StartConnect(m_socket, address, port);
  // A non-blocking connect that is still in progress is finished by polling for writability in 100
  // ms slices. The connect's own outcome is then read from the socket's pending error.
  if (result == Platform::SocketError::kInProgress) {
    for (;;) {
      if (StopRequested()) return Fail(Platform::SocketError::kInterrupted);
      int error = 0;
      const int ready = Platform::WaitWritable(m_socket, kSliceMs, error);
      if (ready < 0) return Fail(error);
      if (ready > 0) break;
    }
    result = Platform::PendingError(m_socket);
  }
  if (result != 0) return Fail(result);
  m_error = 0;
  return 0;
}

int CTcpSocket::Receive(char* buffer, int length, DWORD timeoutMs) {
  // Clears the stage first, so GetError after a successful or timed-out call reads kStageNone.
  m_error = kStageNone;
  if (!IsValid()) {
    m_error = kStageNotValid;
    return -1;
  }
  int error = 0;
  const int ready = Platform::WaitReadable(m_socket, static_cast<int>(timeoutMs), error);
  if (ready < 0) {
    m_systemError = error;
    m_error = kStageSelectFailed;
    return -1;
  }
  if (ready == 0) return 0;
  const long got = Platform::ReceiveSome(m_socket, buffer, static_cast<size_t>(std::max(length, 0)), error);
  if (got > 0) return static_cast<int>(got);
  // Zero bytes after readiness means the peer closed. This is reported as a failure with the
  // closed stage and a system error of 0.
  if (got == 0) {
    m_systemError = 0;
    m_error = kStageClosed;
    return -1;
  }
  // Readiness without data (it was taken in between) is a time-out.
  if (error == Platform::SocketError::kWouldBlock) return 0;
  m_systemError = error;
  m_error = kStageRecvError;
  return -1;
}

// Calls Receive on the unread tail. Each wait is capped at the smaller of the time left and 100
// ms, so a 250 ms deadline gives waits of 100, 100 and 50 ms. A stop request returns 0 even when
// some bytes already arrived.
int CTcpSocket::ReceiveAll(char* buffer, int n, DWORD deadlineMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  int got = 0;
  while (got < n) {
    if (StopRequested()) return 0;
    const int left = RemainingMs(deadline);
    if (left == 0) return Fail(Platform::SocketError::kTimedOut);
    const int step = Receive(buffer + got, n - got, static_cast<DWORD>(std::min(left, kSliceMs)));
    if (step < 0) return -1;
    got += step;
  }
  return n;
}

int CTcpSocket::Send(const char* buffer, int length, DWORD deadlineMs, int* sentOut) {
  int sentHere = 0;
  int& sent = sentOut != nullptr ? *sentOut : sentHere;
  sent = 0;
  if (!IsValid()) return Fail(Platform::SocketError::kNotSocket);
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  while (sent < length) {
    int error = 0;
    const long step = Platform::SendSome(m_socket, buffer + sent, static_cast<size_t>(length - sent), error);
    if (step > 0) {
      sent += static_cast<int>(step);
      continue;
    }
    // Zero bytes sent, or would-block, both fall to the wait for writability below. Any other
    // error fails at once, and sent still holds what went out.
    if (step < 0 && error != Platform::SocketError::kWouldBlock) return Fail(error);
    // The peer's window is full: wait for room, but not past the deadline.
    for (;;) {
      if (StopRequested()) return Fail(Platform::SocketError::kInterrupted);
      const int left = RemainingMs(deadline);
      if (left == 0) return Fail(Platform::SocketError::kTimedOut);
      const int ready = Platform::WaitWritable(m_socket, std::min(left, kSliceMs), error);
      if (ready < 0) return Fail(error);
      if (ready > 0) break;
    }
  }
  m_error = 0;
  return length;
}

int CTcpSocket::Close() {
  if (!IsValid()) return Fail(Platform::SocketError::kNotSocket);
  // The send side is shut first, so the peer sees the end of the stream. The loop then discards
  // input until the end, an error, or 256 passes, each counted as 256 bytes.
  Platform::ShutdownSend(m_socket);
  char discard[256];
  for (int drained = 0; drained < kDrainLimit; drained += static_cast<int>(sizeof discard)) {
    int error = 0;
    if (Platform::ReceiveSome(m_socket, discard, sizeof discard, error) <= 0) break;
  }
  Platform::CloseSocket(m_socket);
  // IsValid turns false, so a later Close fails with kNotSocket.
  m_socket = Platform::kInvalidSocket;
  return 0;
}

// Abort leaves the handle open; Close or the destructor still releases it.
void CTcpSocket::Abort() {
  if (IsValid()) Platform::ShutdownBoth(m_socket);
}

}  // namespace KvComm2

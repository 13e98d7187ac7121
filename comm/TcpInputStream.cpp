/*
 * Reads the socket for the input chain. Each pass checks the stop event without waiting, then
 * waits up to 100 ms for data, so a stop is seen within about one slice. A failed receive becomes
 * an exception that carries the receive stage and the system error text.
 */
#include "comm/TcpInputStream.h"

#include "comm/InterruptedException.h"
#include "foundation/Exception.h"
#include "comm/TcpSocket.h"
#include "comm/WinsockError.h"
#include "foundation/Event.h"
#include "platform/NumberText.h"

namespace KvComm2 {
namespace {

constexpr DWORD kReceiveWaitMs = 100;
constexpr wchar_t kWhere[] = L"KvComm2::CTcpInputStream::Read";
constexpr wchar_t kInterrupted[] = L"Tcp connection interrupted by EventShutdown";

// Builds the exception text from the socket's last receive stage and system error. The stage name
// is added only when the stage lies between kStageNone and kStageNotReadable.
std::wstring ReadFailure(const CTcpSocket& socket) {
  const int stage = socket.GetError();
  const int system = socket.GetSystemError();
  std::wstring what = L"FAILED: Read Error (SOCKET_ERROR), m_Error " + std::to_wstring(stage) +
                      L", WSAError:" + std::to_wstring(system) + L", " + GetWinsockErrorText(system);
  if (stage >= CTcpSocket::kStageNone && stage <= CTcpSocket::kStageNotReadable)
    what += std::wstring(L", Error Stage: ") + CTcpSocket::GetStageName(stage);
  return what;
}

}  // namespace

size_t CTcpInputStream::Read(char* buffer, size_t length, CEvent* stopEvent) {
  for (;;) {
    if (stopEvent != nullptr && stopEvent->Wait(0)) throw CInterruptedException(kWhere, kInterrupted);
    const int got = m_socket.Receive(buffer, static_cast<int>(length), kReceiveWaitMs);
    if (got > 0) {
      m_count += static_cast<uint32_t>(got);
      return static_cast<size_t>(got);
    }
    // A result of zero is a slice that timed out, so the loop goes round and checks the stop event
    // again.
    if (got < 0) throw Win32::CException(kWhere, ReadFailure(m_socket));
  }
}

}  // namespace KvComm2

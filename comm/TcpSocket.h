#pragma once
// One TCP connection to the server or a proxy: connect by host name or dotted
// address, receive with a time-out that tells which stage failed, send every
// byte, close gracefully. Every wait is cut into short slices that ask the
// stop test, so a thread asked to stop never stays blocked in here.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Socket.h"
#include "platform/WinTypes.h"

namespace KvComm2 {

class CTcpSocket {
 public:
  // What failed in the last Receive (GetError right after it).
  enum ReceiveStage {
    kStageNone = 0,
    kStageNotValid = 1,
    kStageSelectFailed = 2,
    kStageClosed = 3,
    kStageRecvError = 4,
    kStageNotReadable = 5,
  };

  CTcpSocket() = default;
  CTcpSocket(const CTcpSocket&) = delete;
  CTcpSocket& operator=(const CTcpSocket&) = delete;
  // Closes without the graceful drain.
  ~CTcpSocket();

  // Makes the socket unless there is one; false (error set) when that fails.
  bool Create();
  // 0 when connected, -1 with the error set. A host whose first character is
  // a letter is resolved by name; anything else must be a dotted address.
  int Connect(const std::wstring& host, uint16_t port);
  // Bytes received, 0 when nothing came within the time-out, -1 with the
  // failing stage as the error.
  int Receive(char* buffer, int length, DWORD timeoutMs);
  // Exactly n bytes: n; 0 when the stop test fired; -1 when a receive failed
  // or the deadline passed first.
  int ReceiveAll(char* buffer, int n, DWORD deadlineMs);
  // Every byte within the deadline: the length; otherwise -1. `sent` (when
  // given) gets the bytes that did go out: after a partial send the stream is
  // out of step and must be dropped.
  int Send(const char* buffer, int length, DWORD deadlineMs, int* sent = nullptr);
  // Shuts the send side, drains a bounded amount of pending input, closes.
  int Close();
  // Ends both directions at once without closing the handle: a thread
  // reading the socket sees the end of the stream at its next receive.
  void Abort();

  bool IsValid() const { return m_socket != Platform::kInvalidSocket; }
  // The receive stage after Receive, else the last error code.
  int GetError() const { return m_error.load(); }
  // The last system error code seen, whichever call it came from.
  int GetSystemError() const { return m_systemError.load(); }
  void SetStopTest(Platform::StopTest stop) { m_stop = std::move(stop); }

  // "unknown", "socket not valid", ... for a receive stage.
  static const wchar_t* GetStageName(int stage);

 private:
  bool StopRequested() const { return m_stop && m_stop(); }
  int Fail(int code);

  Platform::SocketHandle m_socket = Platform::kInvalidSocket;
  uint32_t m_address = 0;
  std::atomic<int> m_error{0};
  std::atomic<int> m_systemError{0};
  Platform::StopTest m_stop;
};

}  // namespace KvComm2

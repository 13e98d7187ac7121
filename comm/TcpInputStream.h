#pragma once
// The head of the input chain: the client's socket, read in 100 ms waits that
// watch the stop event.

#include "comm/InputStream.h"

namespace KvComm2 {

class CTcpSocket;

class CTcpInputStream : public CInputStream {
 public:
  explicit CTcpInputStream(CTcpSocket& socket) : m_socket(socket) {}

  // At least one byte; throws CInterruptedException when the stop event is
  // set, and Win32::CException with the failing stage when the socket fails
  // or the peer closes.
  size_t Read(char* buffer, size_t length, CEvent* stopEvent) override;

 private:
  CTcpSocket& m_socket;
};

}  // namespace KvComm2

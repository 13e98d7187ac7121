#pragma once
// A stream of the fuzz bytes in uneven pieces, for the targets that drive the
// message reader as the socket would.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "comm/InputStream.h"
#include "foundation/Exception.h"

namespace Fuzz {

// Delivers the bytes in pieces whose sizes follow `step` (0: as much as asked
// for), then fails like a connection the peer closed.
class CByteStream : public KvComm2::CInputStream {
 public:
  CByteStream(const uint8_t* data, size_t size, unsigned step) : m_data(data), m_size(size), m_step(step) {}

  size_t Read(char* buffer, size_t length, CEvent*) override {
    if (m_at == m_size) throw Win32::CException(L"Fuzz::CByteStream::Read", L"end of input");
    size_t piece = std::min(length, m_size - m_at);
    if (m_step != 0) piece = std::min(piece, 1 + (m_at * m_step + m_step) % 4099);
    std::memcpy(buffer, m_data + m_at, piece);
    m_at += piece;
    m_count += static_cast<uint32_t>(piece);
    return piece;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  unsigned m_step;
  size_t m_at = 0;
};

}  // namespace Fuzz

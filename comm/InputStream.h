#pragma once
// The chain of input streams the message reader reads through: the socket,
// a push-back buffer over it and, once the server compresses, an inflater.

#include <cstddef>
#include <cstdint>
#include <vector>

class CEvent;

namespace KvComm2 {

class CInputStream {
 public:
  CInputStream() = default;
  CInputStream(const CInputStream&) = delete;
  CInputStream& operator=(const CInputStream&) = delete;
  virtual ~CInputStream() = default;

  // Reads up to `length` bytes; the streams of the chain deliver at least one
  // or throw. The stop event (may be null) ends a wait for bytes.
  virtual size_t Read(char* buffer, size_t length, CEvent* stopEvent) = 0;
  // Bytes this stream has taken from its source.
  virtual uint32_t GetCount() const { return m_count; }

 protected:
  uint32_t m_count = 0;
};

// A stream over another one, which it does not own.
class CFilterInputStream : public CInputStream {
 public:
  explicit CFilterInputStream(CInputStream* inner) : m_inner(inner) {}

 protected:
  CInputStream* m_inner;
};

// Bytes pushed back are read again before the inner stream is read.
class CBufferedInputStream : public CFilterInputStream {
 public:
  using CFilterInputStream::CFilterInputStream;

  // Pushed-back bytes when there are any, else the inner stream; one call
  // never mixes the two.
  size_t Read(char* buffer, size_t length, CEvent* stopEvent) override;
  // Puts the bytes in front of those still pending.
  void PushBack(const char* bytes, size_t length);
  size_t GetPending() const { return m_pending.size() - m_position; }

 private:
  std::vector<char> m_pending;
  size_t m_position = 0;
};

}  // namespace KvComm2

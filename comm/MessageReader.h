#pragma once
// Cuts the server's byte stream into messages, from one FS to the next, and
// switches the rest of the stream to compressed input when the server's
// status 1000 arrives.

#include <cstddef>
#include <memory>
#include <vector>

#include "comm/ByteCounters.h"
#include "comm/InputStream.h"
#include "comm/Message.h"

namespace KvComm2 {

class CZlibFilterInputStream;

// Drops the reference a reader's message comes with.
struct CMessageRelease {
  void operator()(CMessage* message) const noexcept;
};
using CMessagePtr = std::unique_ptr<CMessage, CMessageRelease>;

class CMessageReader {
 public:
  // A message (and so the buffer) may grow to this many bytes; a peer that
  // sends more without an FS, or inflates to more, is not a server.
  static constexpr size_t kDefaultLimit = 32u * 1024 * 1024;

  // Reads from `source` (not owned), whose count is the raw bytes received;
  // `counters` (may be null) get the raw and message byte counts.
  CMessageReader(CInputStream* source, CByteCounters* counters, size_t limit = kDefaultLimit);
  CMessageReader(const CMessageReader&) = delete;
  CMessageReader& operator=(const CMessageReader&) = delete;
  virtual ~CMessageReader();

  // The next message. With `wait` false, null when a read brought nothing;
  // the client always waits, and its streams then deliver or throw.
  CMessagePtr GetMessage(CEvent* stopEvent, bool wait = true);

  size_t GetCapacity() const { return m_buffer.size(); }
  bool IsCompressed() const { return m_inflater != nullptr; }

 private:
  static constexpr size_t kInitialSize = 2048;
  // Compressed input is inflated straight into the buffer; the more room
  // each inflate has, the more of it runs in zlib's fast loop.
  static constexpr size_t kInflatingSize = 16 * 1024;

  // Moves the pending bytes to the front, or doubles the buffer when they fill it.
  void MakeRoom();

  CByteCounters* m_counters;
  CInputStream* m_source;
  CBufferedInputStream m_buffered;
  std::unique_ptr<CZlibFilterInputStream> m_inflater;
  CInputStream* m_current;
  const size_t m_limit;
  std::vector<char> m_buffer;        // its size is the capacity
  size_t m_smallest = kInitialSize;  // what a large message's buffer shrinks back to
  size_t m_start = 0;                // the pending bytes are [m_start, m_used)
  size_t m_used = 0;
};

}  // namespace KvComm2

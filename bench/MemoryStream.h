#pragma once
// What the benchmarks that read a message stream share: the stream in memory,
// handed out in 4 KiB reads as from a socket, and its compressed form as a
// server sends it (the switch status, then blocks of sync-flushed deflate
// data, each behind its two-byte length).

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "comm/InputStream.h"
#include "foundation/Exception.h"

namespace Bench {

constexpr size_t kReadSize = 4096;
// The server flushes its deflate stream about this often.
constexpr size_t kFlushEvery = 8192;
inline const std::string kCompressionSwitch = "\x1C" "200\x1D" "1000\x1C";

inline std::string SyncFlushBlocks(const std::string& plain) {
  z_stream z{};
  deflateInit(&z, Z_DEFAULT_COMPRESSION);
  std::string blocks;
  std::vector<char> out(65535);
  for (size_t at = 0; at < plain.size(); at += kFlushEvery) {
    const size_t n = std::min(kFlushEvery, plain.size() - at);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data() + at));
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_SYNC_FLUSH);
    const size_t length = out.size() - z.avail_out;
    blocks += static_cast<char>(length >> 8);
    blocks += static_cast<char>(length & 0xFF);
    blocks.append(out.data(), length);
  }
  deflateEnd(&z);
  return blocks;
}

class CMemoryStream : public KvComm2::CInputStream {
 public:
  explicit CMemoryStream(const std::string& bytes) : m_bytes(bytes) {}

  size_t Read(char* buffer, size_t length, CEvent*) override {
    if (m_at == m_bytes.size()) throw Win32::CException(L"Bench::CMemoryStream::Read", L"end");
    const size_t n = std::min({length, kReadSize, m_bytes.size() - m_at});
    std::memcpy(buffer, m_bytes.data() + m_at, n);
    m_at += n;
    m_count += static_cast<uint32_t>(n);
    return n;
  }

 private:
  const std::string& m_bytes;
  size_t m_at = 0;
};

}  // namespace Bench

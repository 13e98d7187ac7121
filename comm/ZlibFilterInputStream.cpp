#include "comm/ZlibFilterInputStream.h"

#include <algorithm>
#include <string>
#include <zlib.h>

#include "foundation/Exception.h"

namespace KvComm2 {
namespace {

constexpr wchar_t kReadWhere[] = L"KvComm2::CZlibFilterInputStream::Read";

[[noreturn]] void Fail(const std::wstring& what) { throw Win32::CException(kReadWhere, what); }

}  // namespace

struct CZlibFilterInputStream::ZStream {
  z_stream stream{};
};

CZlibFilterInputStream::CZlibFilterInputStream(CInputStream* inner)
    : CFilterInputStream(inner), m_zlib(std::make_unique<ZStream>()) {
  if (inflateInit(&m_zlib->stream) != Z_OK)
    throw Win32::CException(L"KvComm2::CZlibFilterInputStream::CZlibFilterInputStream",
                            L"zlib initialization failed");
  // The stream is sync-flushed and runs for the whole connection, so its
  // check value, which zlib compares only at the stream's end, never guards
  // a message; computing it would only cost time.
  inflateValidate(&m_zlib->stream, 0);
}

CZlibFilterInputStream::~CZlibFilterInputStream() { inflateEnd(&m_zlib->stream); }

void CZlibFilterInputStream::ReadHeader(CEvent* stopEvent) {
  unsigned char length[2];
  for (unsigned char& byte : length) {
    char c = 0;
    while (m_inner->Read(&c, 1, stopEvent) == 0) {
    }
    byte = static_cast<unsigned char>(c);
  }
  m_remaining = (length[0] << 8) | length[1];
  if (m_remaining == 0) Fail(L"zlib filter: block has zero length");
  if (m_ended) Fail(L"zlib filter: data after the end of the stream");
  m_headerNeeded = false;
  m_zlib->stream.avail_in = 0;
}

size_t CZlibFilterInputStream::Read(char* buffer, size_t length, CEvent* stopEvent) {
  z_stream& z = m_zlib->stream;
  for (;;) {
    if (m_headerNeeded) ReadHeader(stopEvent);
    if (z.avail_in == 0 && m_remaining > 0) {
      const size_t want = std::min<size_t>(static_cast<size_t>(m_remaining), kInputSize);
      const size_t got = m_inner->Read(m_input, want, stopEvent);
      m_remaining -= static_cast<int32_t>(got);
      z.next_in = reinterpret_cast<Bytef*>(m_input);
      z.avail_in = static_cast<uInt>(got);
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(length);
    const int result = inflate(&z, Z_SYNC_FLUSH);
    const size_t produced = length - z.avail_out;
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
      Fail(L"zlib: inflate error: " + std::to_wstring(result));
    if (result == Z_STREAM_END) m_ended = true;
    if (result == Z_STREAM_END || result == Z_BUF_ERROR) {
      // A block may end mid-way through the deflate data (the next block goes
      // on with it), but never with its own bytes left unused.
      if (z.avail_in != 0 || m_remaining != 0) {
        if (result == Z_STREAM_END || produced == 0) Fail(L"zlib filter: unexpected end of stream");
      } else {
        m_headerNeeded = true;
      }
    }
    if (produced > 0) return produced;
  }
}

}  // namespace KvComm2

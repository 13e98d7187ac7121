#include "comm/MessageReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "comm/MessageBuilder.h"
#include "comm/Protocol.h"
#include "comm/ZlibFilterInputStream.h"
#include "foundation/Exception.h"

namespace KvComm2 {
namespace {

constexpr wchar_t kWhere[] = L"KvComm2::CMessageReader::GetMessage";
constexpr wchar_t kNoFS[] = L"message doesn't start with <FS>";
constexpr wchar_t kSecondSwitch[] = L"compression switched on a second time";
// The server's status 1000, FS "200" GS "1000" FS: the rest of the stream is compressed.
const std::string kCompressionOn = CMessageBuilder(16)
                                       .AppendFSInt(MessageType::kStatus)
                                       .AppendGSInt(StatusCode::kCompressionOn)
                                       .AppendFS(nullptr)
                                       .GetBytes();
const size_t kCompressionOnLength = kCompressionOn.size();

const char* FindFS(const char* from, const char* to) {
  return static_cast<const char*>(std::memchr(from, FS, static_cast<size_t>(to - from)));
}

}  // namespace

void CMessageRelease::operator()(CMessage* message) const noexcept {
  try {
    message->Release();
  } catch (...) {
  }
}

CMessageReader::CMessageReader(CInputStream* source, CByteCounters* counters, size_t limit)
    : m_counters(counters),
      m_source(source),
      m_buffered(source),
      m_current(&m_buffered),
      m_limit(std::max(limit, kInitialSize)) {}

CMessageReader::~CMessageReader() = default;

void CMessageReader::MakeRoom() {
  // Only part of a frame is pending when more must be read; moved to the
  // front, it leaves the whole buffer for the read (a fuller inflate, fewer
  // reads). Each cut frame is moved at most once.
  if (m_start > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_used - m_start);
    m_used -= m_start;
    m_start = 0;
    return;
  }
  if (m_buffer.size() >= m_limit)
    throw Win32::CException(kWhere, L"message longer than " + std::to_wstring(m_limit) +
                                        L" bytes without a closing <FS>");
  m_buffer.resize(std::min(m_buffer.size() * 2, m_limit));
}

CMessagePtr CMessageReader::GetMessage(CEvent* stopEvent, bool wait) {
  if (m_buffer.empty()) m_buffer.resize(kInitialSize);
  // Bytes left over from the last read must open the next frame as well.
  if (m_used > m_start && m_buffer[m_start] != FS) throw Win32::CException(kWhere, kNoFS);
  const char* end = m_used - m_start > 1 ? FindFS(m_buffer.data() + m_start + 1, m_buffer.data() + m_used) : nullptr;
  while (end == nullptr) {
    if (m_start > 0 || m_used == m_buffer.size()) MakeRoom();
    const size_t got = m_current->Read(m_buffer.data() + m_used, m_buffer.size() - m_used, stopEvent);
    if (got == 0) {
      if (!wait) return nullptr;
      continue;
    }
    if (m_counters != nullptr) m_counters->Set(kBytesReceived, m_source->GetCount());
    if (m_buffer[m_start] != FS) throw Win32::CException(kWhere, kNoFS);
    const size_t from = std::max(m_used, m_start + 1);
    m_used += got;
    end = FindFS(m_buffer.data() + from, m_buffer.data() + m_used);
  }
  const char* const first = m_buffer.data() + m_start;
  const size_t length = static_cast<size_t>(end - first) + 1;
  CMessagePtr message(CMessage::Create(first, length));
  if (m_counters != nullptr) m_counters->AddFromOwner(kMessageBytesReceived, static_cast<uint32_t>(length));
  m_start += length;
  if (length == kCompressionOnLength && std::memcmp(first, kCompressionOn.data(), length) == 0) {
    if (m_inflater) throw Win32::CException(kWhere, kSecondSwitch);
    m_inflater = std::make_unique<CZlibFilterInputStream>(&m_buffered);
    m_current = m_inflater.get();
    m_smallest = std::min(kInflatingSize, m_limit);
    if (m_buffer.size() < m_smallest) m_buffer.resize(m_smallest);
    // What came with the switch is already compressed data.
    m_buffered.PushBack(m_buffer.data() + m_start, m_used - m_start);
    m_start = m_used;
  }
  if (m_start == m_used) m_start = m_used = 0;
  // A large message doubled the buffer; give the memory back once they are small again.
  const size_t leftover = m_used - m_start;
  if (m_buffer.size() > m_smallest && leftover < m_smallest && length < m_smallest) {
    std::vector<char> smaller(m_smallest);
    std::memcpy(smaller.data(), m_buffer.data() + m_start, leftover);
    m_buffer.swap(smaller);
    m_start = 0;
    m_used = leftover;
  }
  return message;
}

}  // namespace KvComm2

/*
 * Serves pushed-back bytes ahead of the inner stream's, keeping them in one vector with a read
 * position.
 */
#include "comm/InputStream.h"

#include <algorithm>
#include <cstring>

namespace KvComm2 {

size_t CBufferedInputStream::Read(char* buffer, size_t length, CEvent* stopEvent) {
  if (GetPending() == 0) return m_inner->Read(buffer, length, stopEvent);
  const size_t count = std::min(length, GetPending());
  std::memcpy(buffer, m_pending.data() + m_position, count);
  m_position += count;
  if (GetPending() == 0) {
    // Freed once empty: a push-back is rare and may be large.
    std::vector<char>().swap(m_pending);
    m_position = 0;
  }
  return count;
}

void CBufferedInputStream::PushBack(const char* bytes, size_t length) {
  if (length == 0) return;
  std::vector<char> joined;
  // Pending "cd" with "ab" pushed back gives "abcd".
  joined.reserve(length + GetPending());
  joined.insert(joined.end(), bytes, bytes + length);
  joined.insert(joined.end(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_position), m_pending.end());
  m_pending.swap(joined);
  m_position = 0;
}

}  // namespace KvComm2

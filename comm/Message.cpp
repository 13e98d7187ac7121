#include "comm/Message.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/Exception.h"
#include "platform/NumberText.h"

namespace {

constexpr wchar_t kBadFrame[] = L"message is not a frame: it must open with <FS> and hold at least two bytes";
constexpr wchar_t kRefAlreadyZero[] = L"m_ref is already 0";
constexpr wchar_t kNotEnvelope[] = L"message has too few fields for an envelope";

// Fields before the inner message in a "500" envelope.
constexpr int kEnvelopeFields = 5;

bool IsSeparator(char c) { return c >= FS && c <= US; }

constexpr size_t kWindow = 16;

// Bit k is set when byte `from + k` is NUL or a separator. The separators are
// exactly the bytes whose top six bits read 0x1C.
uint32_t StopMask(const char* bytes, size_t from, size_t size) {
#if defined(__SSE2__)
  if (from + kWindow <= size) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
    const __m128i top = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFC)));
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(top, _mm_set1_epi8(FS)), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<uint32_t>(_mm_movemask_epi8(stops));
  }
#endif
  uint32_t mask = 0;
  for (size_t k = 0; k < kWindow && from + k < size; ++k) {
    const char c = bytes[from + k];
    if (c == '\0' || IsSeparator(c)) mask |= 1u << k;
  }
  return mask;
}

// Messages alive on the heap. Release looks here before it touches the object.
std::mutex g_liveMutex;
std::unordered_set<const void*>& LiveMessages() {
  static std::unordered_set<const void*> live;
  return live;
}

bool IsLive(const void* p) {
  std::lock_guard<std::mutex> lock(g_liveMutex);
  return LiveMessages().count(p) != 0;
}

}  // namespace

void* CMessage::operator new(size_t size) {
  void* p = ::operator new(size);
  try {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    LiveMessages().insert(p);
  } catch (...) {
    ::operator delete(p);
    throw;
  }
  return p;
}

void CMessage::operator delete(void* p) noexcept {
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    LiveMessages().erase(p);
  }
  ::operator delete(p);
}

CMessage::CMessage(const char* frame, size_t length) {
  if (frame == nullptr || length < 2 || frame[0] != FS)
    throw Win32::CException(L"CMessage::CMessage", kBadFrame);
  m_bytes.assign(frame, frame + length);
  m_bytes.back() = '\0';
  m_separators.reserve(32);
  m_offsets.reserve(32);
  Parse();
}

CMessage::CMessage(const CMessage& other)
    : m_bytes(other.m_bytes),
      m_type(other.m_type),
      m_separators(other.m_separators),
      m_offsets(other.m_offsets) {}

void CMessage::Parse() {
  // The stops (separators and NUL) of sixteen bytes at a time, taken in
  // order; the last byte is NUL, so the walk always ends there or earlier.
  char* const bytes = m_bytes.data();
  const size_t size = m_bytes.size();
  for (size_t base = 0; base < size; base += kWindow) {
    for (uint32_t mask = StopMask(bytes, base, size); mask != 0; mask &= mask - 1) {
      const size_t i = base + static_cast<size_t>(std::countr_zero(mask));
      const char c = bytes[i];
      bytes[i] = '\0';
      m_separators.push_back(c == '\0' ? FS : c);
      m_offsets.push_back(static_cast<uint32_t>(i + 1));
      if (c == '\0') return;
    }
  }
}

void CMessage::AddRef() { m_ref.fetch_add(1); }

void CMessage::Release() {
  // A message that is not (or no longer) on the live list has no reference
  // left to drop; reading its count could read freed memory.
  if (!IsLive(this)) throw Win32::CException(L"CMessage::Release()", kRefAlreadyZero);
  const int32_t left = m_ref.fetch_sub(1) - 1;
  if (left > 0) return;
  if (left < 0) throw Win32::CException(L"CMessage::Release()", kRefAlreadyZero);
  delete this;
}

int CMessage::GetType() const {
  if (m_type == -1) m_type = GetInt(0);
  return m_type;
}

char CMessage::GetSeparator(int k) const {
  if (k < 0 || k >= GetFieldCount()) return '\0';
  return m_separators[static_cast<size_t>(k)];
}

const char* CMessage::GetText(int k) const {
  if (!HasField(k)) return "";
  return m_bytes.data() + m_offsets[static_cast<size_t>(k)];
}

int CMessage::GetInt(int k) const {
  if (!HasField(k)) return 0;
  const size_t at = m_offsets[static_cast<size_t>(k)];
  const size_t length = m_offsets[static_cast<size_t>(k) + 1] - at - 1;
  const char* text = m_bytes.data() + at;
  // The type and code of most messages have one or two digits; these are not
  // checked to be digits, as the server only sends digits there.
  if (length == 1) return text[0] - '0';
  if (length == 2) return 10 * (text[0] - '0') + (text[1] - '0');
  return Platform::ParseInt32(text);
}

int CMessage::ParseInt(int k) const { return Platform::ParseInt32(GetText(k)); }

int64_t CMessage::GetInt64(int k) const { return Platform::ParseInt64(GetText(k)); }

void CMessage::StripEnvelope() {
  // Fields 0..5 and the closing entry must be there.
  if (GetFieldCount() < kEnvelopeFields + 2)
    throw Win32::CException(L"CMessage::StripEnvelope", kNotEnvelope);
  m_separators.erase(m_separators.begin() + 1, m_separators.begin() + 1 + kEnvelopeFields);
  m_offsets.erase(m_offsets.begin(), m_offsets.begin() + kEnvelopeFields);
  m_type = -1;
}

void CMessage::CopyTo(std::vector<char>& out) const {
  out.assign(m_bytes.begin(), m_bytes.end());
  for (size_t k = 0; k + 1 < m_separators.size(); ++k) {
    const size_t at = m_offsets[k] - 1;
    if (at < out.size()) out[at] = m_separators[k];
  }
  out.back() = FS;
}

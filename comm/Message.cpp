#include "comm/Message.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The wide cut is built where the compiler can target the instructions of
// one function and ask the processor for them at run time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KV_WIDE_CUT 1
#include <immintrin.h>
#endif

#include "comm/FrameCut.h"

#include "foundation/Exception.h"
#include "platform/NumberText.h"

namespace {

constexpr wchar_t kBadFrame[] = L"message is not a frame: it must open with <FS> and hold at least two bytes";
constexpr wchar_t kRefAlreadyZero[] = L"m_ref is already 0";
constexpr wchar_t kNotEnvelope[] = L"message has too few fields for an envelope";

// Fields before the inner message in a "500" envelope.
constexpr int kEnvelopeFields = 5;

// The parser reads sixteen bytes at a time, the wide one sixty-four; the
// byte buffer has room for a block's writes after the frame (reads never
// leave the frame).
constexpr size_t kWindow = 16;
constexpr size_t kBlock = 64;
// A block's stops give at most this many field entries; the wide parser
// writes some entries past the real count, never past this many.
constexpr size_t kBlockEntries = kBlock;
// The field entries one window may write, some of them past its real count.
constexpr size_t kWindowEntries = 16;

// A pooled shell keeps its buffers between frames unless a frame made one
// larger than this; then it is freed, so a huge catalog part is not kept.
constexpr size_t kKeptBufferBytes = 64 * 1024;
constexpr size_t kFirstBytesCapacity = 256;
constexpr size_t kFirstFieldCapacity = 64;

[[maybe_unused]] bool IsSeparator(char c) { return c >= FS && c <= US; }

void CheckFrame(const char* frame, size_t length) {
  if (frame == nullptr || length < 2 || frame[0] != FS)
    throw Win32::CException(L"CMessage::CMessage", kBadFrame);
}

// Bit k of `stops` is set when byte k of a window is NUL or a separator,
// bit k of `nuls` when it is NUL.
struct CWindowMasks {
  uint32_t stops;
  uint32_t nuls;
};

// Copies sixteen bytes of the frame as they are to `copy`, and to `fields`
// with every stop turned into NUL. The separators are exactly the bytes whose
// top six bits read 0x1C.
CWindowMasks CopyWindow(const char* frame, char* copy, char* fields) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(copy), v);
  const __m128i nul = _mm_cmpeq_epi8(v, _mm_setzero_si128());
  const __m128i top = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFC)));
  const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(top, _mm_set1_epi8(FS)), nul);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(fields), _mm_andnot_si128(stops, v));
  return {static_cast<uint32_t>(_mm_movemask_epi8(stops)), static_cast<uint32_t>(_mm_movemask_epi8(nul))};
#else
  CWindowMasks masks{0, 0};
  for (size_t k = 0; k < kWindow; ++k) {
    const char c = frame[k];
    copy[k] = c;
    if (c == '\0') masks.nuls |= 1u << k;
    if (c == '\0' || IsSeparator(c)) masks.stops |= 1u << k;
    fields[k] = IsSeparator(c) ? '\0' : c;
  }
  return masks;
#endif
}

// For each byte value of a stop mask, the positions of its set bits, and
// how many there are.
struct CStopPositions {
  alignas(16) uint32_t positions[256][8];
  uint8_t counts[256];
};

constexpr CStopPositions MakeStopPositions() {
  CStopPositions table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    uint8_t count = 0;
    for (uint32_t bit = 0; bit < 8; ++bit)
      if ((mask >> bit) & 1u) table.positions[mask][count++] = bit;
    table.counts[mask] = count;
  }
  return table;
}

constexpr CStopPositions kStopPositions = MakeStopPositions();

// Writes the field offsets for eight bits of a stop mask, the bit for byte
// k giving `first + k`; returns how many there are. Eight entries are
// written whatever the count, which spares a branch per field.
size_t EmitEight(uint32_t* out, uint32_t mask, uint32_t first) {
  const uint32_t* const positions = kStopPositions.positions[mask];
#if defined(__SSE2__)
  const __m128i add = _mm_set1_epi32(static_cast<int>(first));
  const __m128i* const from = reinterpret_cast<const __m128i*>(positions);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(_mm_load_si128(from), add));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_add_epi32(_mm_load_si128(from + 1), add));
#else
  for (size_t k = 0; k < 8; ++k) out[k] = first + positions[k];
#endif
  return kStopPositions.counts[mask];
}

// The offsets after the stops of the window at `base`: each field starts
// just after its stop. Sixteen entries are written whatever the count.
inline size_t EmitOffsets(uint32_t* out, uint32_t stops, size_t base) {
  const uint32_t first = static_cast<uint32_t>(base + 1);
  const size_t low = EmitEight(out, stops & 0xFFu, first);
  return low + EmitEight(out + low, stops >> 8, first + 8);
}

#if KV_WIDE_CUT
#define KV_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))

// Bit k of `stops` is set when byte k of a block is NUL or a separator, bit k
// of `nuls` when it is NUL.
struct CBlockMasks {
  uint64_t stops;
  uint64_t nuls;
};

// Copies a block of the frame as it is to `copy`, and to `fields` with every
// stop turned into NUL.
KV_WIDE inline CBlockMasks CopyBlock(__m512i block, char* copy, char* fields) {
  _mm512_storeu_si512(copy, block);
  const __mmask64 nuls = _mm512_testn_epi8_mask(block, block);
  const __m512i top = _mm512_and_si512(block, _mm512_set1_epi8(static_cast<char>(0xFC)));
  const __mmask64 stops = _mm512_cmpeq_epi8_mask(top, _mm512_set1_epi8(FS)) | nuls;
  _mm512_storeu_si512(fields, _mm512_maskz_mov_epi8(~stops, block));
  return {stops, nuls};
}

// Sixteen stop positions of a block, quarter `kLane` of those packed one to
// a byte, as the offsets of the fields after them. (The masked forms, as the
// plain ones start from an undefined register that GCC reports.)
template <int kLane>
KV_WIDE inline __m512i LaneOffsets(__m512i positions, __m512i first) {
  const __m128i lane = _mm512_maskz_extracti32x4_epi32(0xF, positions, kLane);
  return _mm512_add_epi32(_mm512_maskz_cvtepu8_epi32(0xFFFF, lane), first);
}

// Writes the field offsets after the stops of a block at `base`; returns how
// many there are. Sixteen entries are written whatever the count (a row
// message has up to sixteen stops in a block), all sixty-four past that.
KV_WIDE inline size_t EmitBlockOffsets(uint32_t* out, uint64_t stops, size_t base) {
  const __m512i bytes = _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44,
                                        43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24,
                                        23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i positions = _mm512_maskz_compress_epi8(stops, bytes);  // each stop's byte number, in order
  const __m512i first = _mm512_set1_epi32(static_cast<int>(base + 1));
  const size_t count = static_cast<size_t>(_mm_popcnt_u64(stops));
  _mm512_storeu_si512(out, LaneOffsets<0>(positions, first));
  if (count > 16) {
    _mm512_storeu_si512(out + 16, LaneOffsets<1>(positions, first));
    _mm512_storeu_si512(out + 32, LaneOffsets<2>(positions, first));
    _mm512_storeu_si512(out + 48, LaneOffsets<3>(positions, first));
  }
  return count;
}

bool HasWideCut() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#else
bool HasWideCut() { return false; }
#endif

const bool kWideCutAvailable = HasWideCut();
// Read once per message on the communication thread; written only by tests.
std::atomic<bool> g_wideCut{kWideCutAvailable};

}  // namespace

namespace KvComm2 {

bool IsWideCutAvailable() { return kWideCutAvailable; }

bool UseWideCut(bool wide) {
  g_wideCut.store(wide && kWideCutAvailable, std::memory_order_relaxed);
  return g_wideCut.load(std::memory_order_relaxed);
}

}  // namespace KvComm2

// Shells of shared messages. A thread keeps a few for itself, so that making
// and dropping a message seldom takes the lock; messages made on the
// communication thread and dropped on the interface thread flow back through
// the shared list in batches. Shells are never freed.
class CMessagePool {
 public:
  static CMessage* Take();
  static void Give(CMessage* shell) noexcept;

 private:
  static constexpr size_t kBatch = 32;

  struct CShared {
    std::mutex mutex;
    std::vector<CMessage*> shells;
  };

  struct CThreadShells {
    CThreadShells() { shells.reserve(2 * kBatch + 1); }
    ~CThreadShells() {
      try {
        CShared& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.shells.insert(shared.shells.end(), shells.begin(), shells.end());
      } catch (...) {
      }
    }
    std::vector<CMessage*> shells;
  };

  static CShared& Shared() {
    // Never destroyed: threads still give shells back while statics go.
    static CShared* shared = new CShared;
    return *shared;
  }

  static CThreadShells& Local() {
    thread_local CThreadShells local;
    return local;
  }
};

CMessage* CMessagePool::Take() {
  std::vector<CMessage*>& local = Local().shells;
  if (local.empty()) {
    CShared& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    const size_t count = std::min(kBatch, shared.shells.size());
    local.insert(local.end(), shared.shells.end() - static_cast<std::ptrdiff_t>(count), shared.shells.end());
    shared.shells.resize(shared.shells.size() - count);
  }
  if (local.empty()) return ::new CMessage(CMessage::PoolShell{});
  CMessage* shell = local.back();
  local.pop_back();
  return shell;
}

void CMessagePool::Give(CMessage* shell) noexcept {
  shell->Trim();
  std::vector<CMessage*>& local = Local().shells;
  local.push_back(shell);  // never grows: room for one more than a full batch pair
  if (local.size() <= 2 * kBatch) return;
  try {
    CShared& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.shells.insert(shared.shells.end(), local.end() - kBatch, local.end());
    local.resize(local.size() - kBatch);
  } catch (...) {
    // The shell stays with this thread; the local list has room to spare.
  }
}

CMessage::CMessage(PoolShell) : m_ref(0), m_pooled(true) {}

CMessage::CMessage(const char* frame, size_t length) {
  CheckFrame(frame, length);
  Assign(frame, length);
}

CMessage::CMessage(const CMessage& other)
    : m_type(other.m_type),
      m_bytes(new char[2 * (other.m_length + kBlock)]),
      m_length(other.m_length),
      m_bytesCapacity(other.m_length + kBlock),
      m_offsets(new uint32_t[other.m_count]),
      m_count(other.m_count),
      m_fieldCapacity(other.m_count) {
  if (m_length == 0) return;  // a shell given back to its pool holds nothing
  std::memcpy(m_bytes.get(), other.m_bytes.get(), m_length);
  std::memcpy(m_bytes.get() + m_bytesCapacity, other.Frame(), m_length);
  std::memcpy(m_offsets.get(), other.m_offsets.get(), m_count * sizeof(uint32_t));
}

CMessage* CMessage::Create(const char* frame, size_t length) {
  CheckFrame(frame, length);
  CMessage* message = CMessagePool::Take();
  try {
    message->Assign(frame, length);
  } catch (...) {
    CMessagePool::Give(message);
    throw;
  }
  message->m_ref.store(1, std::memory_order_relaxed);
  return message;
}

void CMessage::Assign(const char* frame, size_t length) {
  const size_t needed = length + kBlock;
  if (needed > m_bytesCapacity) {
    const size_t capacity = std::max({needed, 2 * m_bytesCapacity, kFirstBytesCapacity});
    m_bytes.reset(new char[2 * capacity]);
    m_bytesCapacity = capacity;
  }
  m_length = length;
  m_type = -1;
#if KV_WIDE_CUT
  if (g_wideCut.load(std::memory_order_relaxed)) return ParseWide(frame);
#endif
  Parse(frame);
}

void CMessage::ReserveFields(size_t count) {
  if (count <= m_fieldCapacity) return;
  const size_t capacity = std::max({count, 2 * m_fieldCapacity, kFirstFieldCapacity});
  std::unique_ptr<uint32_t[]> offsets(new uint32_t[capacity]);
  if (m_count > 0) std::memcpy(offsets.get(), m_offsets.get(), m_count * sizeof(uint32_t));
  m_offsets.swap(offsets);
  m_fieldCapacity = capacity;
}

void CMessage::Trim() {
  if (m_bytesCapacity > kKeptBufferBytes) {
    m_bytes.reset();
    m_bytesCapacity = 0;
    m_length = 0;
  }
  if (m_fieldCapacity * sizeof(uint32_t) > kKeptBufferBytes) {
    m_offsets.reset();
    m_fieldCapacity = 0;
    m_count = 0;
  }
}

void CMessage::Parse(const char* frame) {
  // Sixteen bytes at a time, the stops (separators and NUL) in order, read
  // straight from the frame while they are copied. The last byte of the
  // frame reads as NUL, so the walk ends there or at an earlier NUL, after
  // which the bytes are kept as they came.
  const size_t length = m_length;
  char* const fields = m_bytes.get();
  char* const copy = fields + m_bytesCapacity;
  size_t count = 0;
  m_count = 0;
  uint32_t* offsets = m_offsets.get();
  size_t room = m_fieldCapacity;
  size_t base = 0;
  for (; base + kWindow < length; base += kWindow) {
    if (count + kWindowEntries > room) {
      m_count = count;
      ReserveFields(count + kWindowEntries);
      offsets = m_offsets.get();
      room = m_fieldCapacity;
    }
    const CWindowMasks masks = CopyWindow(frame + base, copy + base, fields + base);
    if (masks.nuls != 0) {
      m_count = count;
      return EndParse(frame, base, masks.stops, masks.nuls);
    }
    count += EmitOffsets(offsets + count, masks.stops, base);
  }
  // The window that ends with the last byte: for a short frame a padded copy
  // of it, else one that overlaps bytes already read, whose stops are dropped.
  m_count = count;
  ReserveFields(count + kWindowEntries);
  size_t last = 0;
  CWindowMasks masks{};
  if (length >= kWindow) {
    last = length - kWindow;
    masks = CopyWindow(frame + last, copy + last, fields + last);
    const uint32_t done = (1u << (base - last)) - 1;
    masks.stops &= ~done;
    masks.nuls &= ~done;
  } else {
    char padded[kWindow] = {};
    std::memcpy(padded, frame, length);
    masks = CopyWindow(padded, copy, fields);
  }
  const uint32_t lastByte = 1u << (length - 1 - last);
  masks.stops |= lastByte;
  masks.nuls |= lastByte;
  EndParse(frame, last, masks.stops, masks.nuls);
}

void CMessage::EndParse(const char* frame, size_t base, uint32_t stops, uint32_t nuls) {
  const int first = std::countr_zero(nuls);
  const size_t end = base + static_cast<size_t>(first) + 1;
  char* const fields = m_bytes.get();
  if (end < m_length) std::memcpy(fields + end, frame + end, m_length - end);
  fields[m_length - 1] = '\0';
  m_count += EmitOffsets(m_offsets.get() + m_count, stops & ((2u << first) - 1), base);
}

#if KV_WIDE_CUT
KV_WIDE void CMessage::ParseWide(const char* frame) {
  // As Parse, a block of sixty-four bytes at a time; the fields up to the
  // first NUL (the last byte reads as one), then the bytes as they came.
  const size_t length = m_length;
  char* const fields = m_bytes.get();
  char* const copy = fields + m_bytesCapacity;
  size_t count = 0;
  m_count = 0;
  CBlockMasks masks{};
  size_t base = 0;
  for (; base + kBlock < length; base += kBlock) {
    if (count + kBlockEntries > m_fieldCapacity) ReserveFields(count + kBlockEntries);
    masks = CopyBlock(_mm512_loadu_si512(frame + base), copy + base, fields + base);
    if (masks.nuls != 0) break;
    count += EmitBlockOffsets(m_offsets.get() + count, masks.stops, base);
    m_count = count;
  }
  if (masks.nuls == 0) {
    // The block that ends with the last byte: for a short frame its bytes
    // alone (the load reads no byte past them), else one that overlaps
    // bytes already cut, whose stops are dropped.
    if (count + kBlockEntries > m_fieldCapacity) ReserveFields(count + kBlockEntries);
    const size_t last = length > kBlock ? length - kBlock : 0;
    const __mmask64 bytes = _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(length - last));
    masks = CopyBlock(_mm512_maskz_loadu_epi8(bytes, frame + last), copy + last, fields + last);
    // Kept: the bytes from the first one not yet cut up to the last byte.
    const uint64_t lastByte = uint64_t{1} << (length - 1 - last);
    const uint64_t kept = ~((uint64_t{1} << (base - last)) - 1) & ((lastByte << 1) - 1);
    masks.stops = (masks.stops & kept) | lastByte;
    masks.nuls &= kept & ~lastByte;
    base = last;
    if (masks.nuls == 0) {
      fields[length - 1] = '\0';
      m_count = count + EmitBlockOffsets(m_offsets.get() + count, masks.stops, base);
      return;
    }
  }
  // A NUL before the last byte: the fields end there, and the bytes after it
  // are kept as they came.
  const uint64_t first = _tzcnt_u64(masks.nuls);
  const size_t end = base + first + 1;
  std::memcpy(fields + end, frame + end, length - end);
  fields[length - 1] = '\0';
  m_count = count + EmitBlockOffsets(m_offsets.get() + count, masks.stops & ((uint64_t{2} << first) - 1), base);
}
#endif

void CMessage::AddRef() { m_ref.fetch_add(1); }

void CMessage::Release() {
  // Only pooled messages are shared; a dropped one lies in its pool with a
  // count of 0, which is read but never written.
  if (!m_pooled) throw Win32::CException(L"CMessage::Release()", kRefAlreadyZero);
  int32_t count = m_ref.load(std::memory_order_acquire);
  if (count == 1) {
    // The only reference: no other thread holds one to add to or drop, so
    // the locked decrement is not needed.
    m_ref.store(0, std::memory_order_relaxed);
    CMessagePool::Give(this);
    return;
  }
  do {
    if (count <= 0) throw Win32::CException(L"CMessage::Release()", kRefAlreadyZero);
  } while (!m_ref.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_acquire));
  if (count == 1) CMessagePool::Give(this);
}

char CMessage::GetSeparator(int k) const {
  if (k < 0 || static_cast<size_t>(k) >= m_count) return '\0';
  // The opening FS, and the closing one (or the NUL that ended the parse),
  // stand first and last; every other field follows its separator.
  if (k == 0 || static_cast<size_t>(k) + 1 == m_count) return FS;
  return Frame()[m_offsets[static_cast<size_t>(k)] - 1];
}

int CMessage::ParseLongInt(const char* text) { return Platform::ParseInt32(text); }

int CMessage::ParseInt(int k) const { return Platform::ParseInt32(GetText(k)); }

int64_t CMessage::GetInt64(int k) const { return Platform::ParseInt64(GetText(k)); }

void CMessage::StripEnvelope() {
  // Fields 0..5 and the closing entry must be there.
  if (GetFieldCount() < kEnvelopeFields + 2)
    throw Win32::CException(L"CMessage::StripEnvelope", kNotEnvelope);
  // Entry 0 keeps the opening FS; the separators of the others are read at
  // their offsets, so dropping offsets 0 to 4 drops separators 1 to 5.
  uint32_t* const offsets = m_offsets.get();
  std::memmove(offsets, offsets + kEnvelopeFields, (m_count - kEnvelopeFields) * sizeof(uint32_t));
  m_count -= kEnvelopeFields;
  m_type = -1;
}

void CMessage::CopyTo(std::vector<char>& out) const {
  out.assign(m_bytes.get(), m_bytes.get() + m_length);
  for (size_t k = 0; k + 1 < m_count; ++k) {
    const size_t at = m_offsets[k] - 1;
    if (at < out.size()) out[at] = GetSeparator(static_cast<int>(k));
  }
  out.back() = FS;
}

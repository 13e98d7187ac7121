#pragma once
// A received message: a parsed copy of one frame, read field by field in
// place, shared between the two threads by an interlocked reference count.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The frame bytes.
constexpr char FS = 0x1C;
constexpr char GS = 0x1D;
constexpr char RS = 0x1E;
constexpr char US = 0x1F;

class CMessagePool;

class CMessage {
 public:
  // A message of its own (on the stack, in a member): Release refuses it.
  // `frame` runs from the opening FS to the closing FS inclusive. A frame
  // shorter than two bytes or not opening with FS is refused.
  CMessage(const char* frame, size_t length);
  // The copy has its own fields and is a message of its own as well.
  CMessage(const CMessage& other);
  CMessage& operator=(const CMessage&) = delete;
  ~CMessage() = default;

  // The shared message, with one reference that Release drops. Its memory
  // belongs to a pool and is never returned to the heap, so Release of a
  // message already dropped is refused without reading freed memory.
  static CMessage* Create(const char* frame, size_t length);
  // Shared messages come only from Create, and are never deleted.
  static void* operator new(size_t) = delete;
  static void operator delete(void*) = delete;

  void AddRef();
  // Drops a reference; the last one gives the message back to its pool.
  void Release();

  int GetType() const {
    if (m_type == -1) m_type = GetInt(0);
    return m_type;
  }
  // Number of fields plus one: the closing FS counts as an entry.
  int GetFieldCount() const { return static_cast<int>(m_count); }
  // The separator before field k; 0 when there is no such field.
  char GetSeparator(int k) const;
  // Field k as a NUL-terminated string inside the message; an index at or past
  // the last field reads as the empty text. Inline, as a row handler reads
  // every field of every message.
  const char* GetText(int k) const {
    if (!HasField(k)) return "";
    return m_bytes.get() + m_offsets[static_cast<size_t>(k)];
  }
  // Field k as a number: one and two bytes by arithmetic, longer by atoi.
  int GetInt(int k) const {
    if (!HasField(k)) return 0;
    const size_t at = m_offsets[static_cast<size_t>(k)];
    const size_t length = m_offsets[static_cast<size_t>(k) + 1] - at - 1;
    const char* text = m_bytes.get() + at;
    // The type and column numbers of most messages have one or two digits;
    // these are not checked to be digits, as the server only sends digits there.
    if (length == 1) return text[0] - '0';
    if (length == 2) return 10 * (text[0] - '0') + (text[1] - '0');
    return ParseLongInt(text);
  }
  int ParseInt(int k) const;
  int64_t GetInt64(int k) const;

  // Turns a "500" envelope into its inner message in place: field 5 becomes
  // field 0. Refuses a message with too few fields to be an envelope.
  void StripEnvelope();
  // Writes the message back as a frame.
  void CopyTo(std::vector<char>& out) const;

 private:
  friend class CMessagePool;
  struct PoolShell {};
  explicit CMessage(PoolShell);

  // Copies and parses the frame into this message's buffers, which keep
  // their capacity from one frame to the next.
  void Assign(const char* frame, size_t length);
  void Parse(const char* frame);
  // The same, sixty-four bytes at a time; only where the processor has the
  // instructions (see comm/FrameCut.h).
  void ParseWide(const char* frame);
  // The window at `base` holds the first NUL (bit k of `nuls`: byte k is
  // NUL; of `stops`: byte k is NUL or a separator).
  void EndParse(const char* frame, size_t base, uint32_t stops, uint32_t nuls);
  void ReserveFields(size_t count);
  // Frees buffers a huge frame left behind, so a pooled shell stays small.
  void Trim();
  bool HasField(int k) const { return k >= 0 && static_cast<size_t>(k) + 1 < m_count; }
  static int ParseLongInt(const char* text);
  const char* Frame() const { return m_bytes.get() + m_bytesCapacity; }

  std::atomic<int32_t> m_ref{1};
  const bool m_pooled = false;
  mutable int m_type = -1;
  // Two halves of m_bytesCapacity bytes each: the fields (the frame with its
  // separators turned into NUL), then the frame as it came, where the
  // separators are read. Each has room for the parsers' wide writes.
  std::unique_ptr<char[]> m_bytes;
  size_t m_length = 0;
  size_t m_bytesCapacity = 0;
  // Entry k: the offset of the first byte of field k; the last entry stands
  // for the closing FS.
  std::unique_ptr<uint32_t[]> m_offsets;
  size_t m_count = 0;
  size_t m_fieldCapacity = 0;
};

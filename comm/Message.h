#pragma once
// A received message: a parsed copy of one frame, read field by field in
// place, shared between the two threads by an interlocked reference count.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The frame bytes.
constexpr char FS = 0x1C;
constexpr char GS = 0x1D;
constexpr char RS = 0x1E;
constexpr char US = 0x1F;

class CMessage {
 public:
  // `frame` runs from the opening FS to the closing FS inclusive. A frame
  // shorter than two bytes or not opening with FS is refused.
  CMessage(const char* frame, size_t length);
  CMessage(const CMessage& other);
  CMessage& operator=(const CMessage&) = delete;
  ~CMessage() = default;

  // Messages made with new are tracked, so that Release of one already freed
  // (or of one never made with new) is refused without touching its memory.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;

  void AddRef();
  // Drops a reference; the last one destroys the message.
  void Release();

  int GetType() const;
  // Number of fields plus one: the closing FS counts as an entry.
  int GetFieldCount() const { return static_cast<int>(m_separators.size()); }
  // The separator before field k; 0 when there is no such field.
  char GetSeparator(int k) const;
  // Field k as a NUL-terminated string inside the message; an index at or past
  // the last field reads as the empty text.
  const char* GetText(int k) const;
  // Field k as a number: one and two bytes by arithmetic, longer by atoi.
  int GetInt(int k) const;
  int ParseInt(int k) const;
  int64_t GetInt64(int k) const;

  // Turns a "500" envelope into its inner message in place: field 5 becomes
  // field 0. Refuses a message with too few fields to be an envelope.
  void StripEnvelope();
  // Writes the message back as a frame.
  void CopyTo(std::vector<char>& out) const;

 private:
  void Parse();
  bool HasField(int k) const { return k >= 0 && k + 1 < GetFieldCount(); }

  std::atomic<int32_t> m_ref{1};
  std::vector<char> m_bytes;
  mutable int m_type = -1;
  std::vector<char> m_separators;
  std::vector<uint32_t> m_offsets;
};

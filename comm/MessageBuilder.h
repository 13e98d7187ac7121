#pragma once
// An outgoing message being built: a separator and a value at a time.
// Several messages may follow one another in one builder and go out in one
// write. A value may not hold NUL or a frame byte (0x1C-0x1F): typed text
// could otherwise split or forge a frame, so such a value is refused.

#include <cstddef>
#include <cstdint>
#include <string>

namespace KvComm2 {

class CMessageBuilder {
 public:
  explicit CMessageBuilder(size_t capacity = 128);

  // The separator, then the text (nothing after it for a null pointer).
  CMessageBuilder& AppendFS(const char* text);
  CMessageBuilder& AppendGS(const char* text);
  CMessageBuilder& AppendRS(const char* text);
  CMessageBuilder& AppendUS(const char* text);

  CMessageBuilder& AppendFSString(const std::string& text);
  CMessageBuilder& AppendGSString(const std::string& text);
  CMessageBuilder& AppendRSString(const std::string& text);
  CMessageBuilder& AppendUSString(const std::string& text);

  // "%d" when `isSigned`, else "%u".
  CMessageBuilder& AppendFSInt(int32_t value, bool isSigned = true);
  CMessageBuilder& AppendGSInt(int32_t value, bool isSigned = true);
  CMessageBuilder& AppendRSInt(int32_t value, bool isSigned = true);
  CMessageBuilder& AppendUSInt(int32_t value, bool isSigned = true);

  // "%I64d" when `isSigned`, else "%I64u".
  CMessageBuilder& AppendFSInt64(int64_t value, bool isSigned = true);
  CMessageBuilder& AppendGSInt64(int64_t value, bool isSigned = true);
  CMessageBuilder& AppendRSInt64(int64_t value, bool isSigned = true);
  CMessageBuilder& AppendUSInt64(int64_t value, bool isSigned = true);

  // Without separator.
  CMessageBuilder& AppendText(const char* text);
  CMessageBuilder& AppendString(const std::string& text);
  CMessageBuilder& AppendInt(int32_t value, bool isSigned = true);
  CMessageBuilder& AppendInt64(int64_t value, bool isSigned = true);

  size_t GetLength() const { return m_bytes.size(); }
  const char* GetData() const { return m_bytes.data(); }
  const std::string& GetBytes() const { return m_bytes; }

 private:
  static void Check(const wchar_t* where, const char* text, size_t length);
  // Appends the separator (none for NUL) and the checked text.
  CMessageBuilder& Field(const wchar_t* where, char separator, const char* text, size_t length);

  std::string m_bytes;
};

}  // namespace KvComm2

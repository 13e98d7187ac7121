/*
 * Builds outgoing message bytes in one growing string. Every append form ends in Field, which runs
 * Check on the value before anything is written, so a refused value leaves the builder as it was.
 * Numbers are first turned into text and then checked like any other value.
 */
#include "comm/MessageBuilder.h"

#include <cstring>

#include "comm/Message.h"
#include "foundation/Exception.h"
#include "platform/NumberText.h"

namespace KvComm2 {
namespace {

constexpr wchar_t kForbiddenByte[] = L"value holds a NUL or frame separator byte";

// The unsigned form reads the same bits as unsigned, so -1 gives "4294967295" rather than "-1".
std::string Int32Text(int32_t value, bool isSigned) {
  return isSigned ? Platform::FormatInt32(value) : Platform::FormatUInt32(static_cast<uint32_t>(value));
}

std::string Int64Text(int64_t value, bool isSigned) {
  return isSigned ? Platform::FormatInt64(value) : Platform::FormatUInt64(static_cast<uint64_t>(value));
}

}  // namespace

CMessageBuilder::CMessageBuilder(size_t capacity) { m_bytes.reserve(capacity); }

// Scans every byte of the value, not just up to the first NUL, so an embedded NUL in a std::string
// is refused too.
void CMessageBuilder::Check(const wchar_t* where, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\0' || (c >= FS && c <= US)) throw Win32::CException(where, kForbiddenByte);
  }
}

CMessageBuilder& CMessageBuilder::Field(const wchar_t* where, char separator, const char* text,
                                        size_t length) {
  // The check comes before the separator is pushed; the other order would leave a stray separator
  // behind when the value is refused.
  Check(where, text, length);
  if (separator != '\0') m_bytes.push_back(separator);
  m_bytes.append(text, length);
  return *this;
}

// The four separators share their forms.
#define KV_APPEND_FORMS(SEP)                                                               \
  CMessageBuilder& CMessageBuilder::Append##SEP(const char* text) {                          \
    return Field(L"KvComm2::CMessageBuilder::Append" #SEP, SEP, text ? text : "",            \
                 text ? std::strlen(text) : 0);                                              \
  }                                                                                          \
  CMessageBuilder& CMessageBuilder::Append##SEP##String(const std::string& text) {           \
    return Field(L"KvComm2::CMessageBuilder::Append" #SEP "String", SEP, text.data(),        \
                 text.size());                                                               \
  }                                                                                          \
  CMessageBuilder& CMessageBuilder::Append##SEP##Int(int32_t value, bool isSigned) {         \
    const std::string text = Int32Text(value, isSigned);                                     \
    return Field(L"KvComm2::CMessageBuilder::Append" #SEP "Int", SEP, text.data(), text.size()); \
  }                                                                                          \
  CMessageBuilder& CMessageBuilder::Append##SEP##Int64(int64_t value, bool isSigned) {       \
    const std::string text = Int64Text(value, isSigned);                                     \
    return Field(L"KvComm2::CMessageBuilder::Append" #SEP "Int64", SEP, text.data(),         \
                 text.size());                                                               \
  }

// Each expansion defines the four forms for one separator and names it in the error text, e.g.
// "KvComm2::CMessageBuilder::AppendGSInt". A null pointer appends the separator alone.
KV_APPEND_FORMS(FS)
KV_APPEND_FORMS(GS)
KV_APPEND_FORMS(RS)
KV_APPEND_FORMS(US)

#undef KV_APPEND_FORMS

CMessageBuilder& CMessageBuilder::AppendText(const char* text) {
  // NUL as the separator tells Field to write none; it is never a byte of the output.
  return Field(L"KvComm2::CMessageBuilder::AppendText", '\0', text ? text : "",
               text ? std::strlen(text) : 0);
}

CMessageBuilder& CMessageBuilder::AppendString(const std::string& text) {
  return Field(L"KvComm2::CMessageBuilder::AppendString", '\0', text.data(), text.size());
}

CMessageBuilder& CMessageBuilder::AppendInt(int32_t value, bool isSigned) {
  return AppendString(Int32Text(value, isSigned));
}

CMessageBuilder& CMessageBuilder::AppendInt64(int64_t value, bool isSigned) {
  return AppendString(Int64Text(value, isSigned));
}

}  // namespace KvComm2

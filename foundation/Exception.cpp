/*
 * Keeps exception texts as optional wide strings. A null pointer passed in reads back as "NULL".
 * System error codes get their message through FormatSystemMessage.
 */
#include "foundation/Exception.h"

#include "platform/MessageBox.h"
#include "platform/SystemError.h"

namespace Win32 {
namespace {

constexpr wchar_t kNoStorage[] = L"NULL";
constexpr wchar_t kNoSystemText[] = L"Unknown error";

// Null gives an empty optional, so the getters can tell no text apart from an empty one.
std::optional<std::wstring> Stored(const wchar_t* text) {
  if (text == nullptr) return std::nullopt;
  return std::wstring(text);
}

}  // namespace

CException::CException(const wchar_t* where, const wchar_t* what)
    : m_where(Stored(where)), m_what(Stored(what)) {}

CException::CException(const wchar_t* where, std::wstring what)
    : m_where(Stored(where)), m_what(std::move(what)) {}

const wchar_t* CException::GetWhere() const { return m_where ? m_where->c_str() : kNoStorage; }

const wchar_t* CException::GetWhat() const { return m_what ? m_what->c_str() : kNoStorage; }

int CException::Show(HWND owner) const {
  // With no button flag the box has only OK; MB_ICONHAND is the stop icon.
  return MessageBoxW(owner, GetWhat(), GetWhere(), MB_ICONHAND);
}

CWin32Exception::CWin32Exception(const wchar_t* where, DWORD errorCode)
    : CException(where, FormatSystemMessage(errorCode)), m_errorCode(errorCode) {}

std::wstring FormatSystemMessage(DWORD errorCode) {
  if (auto text = Platform::SystemErrorText(errorCode)) return *text;
  // Second attempt: the text of the failed look-up's own code.
  if (auto text = Platform::SystemErrorText(Platform::kUnknownErrorCode)) return *text;
  return kNoSystemText;
}

}  // namespace Win32

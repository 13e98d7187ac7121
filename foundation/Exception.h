#pragma once
// The exceptions every layer throws by value: where it failed (the qualified
// name of the throwing operation) and what went wrong, both wide texts.

#include <optional>
#include <string>

#include "platform/WinTypes.h"

namespace Win32 {

class CException {
 public:
  // A null pointer leaves that text without storage; it then reads "NULL".
  CException(const wchar_t* where, const wchar_t* what);
  CException(const wchar_t* where, std::wstring what);
  virtual ~CException() = default;

  virtual const wchar_t* GetWhere() const;
  virtual const wchar_t* GetWhat() const;

  // Shows the exception in a message box: the message as text, the place as
  // caption, an OK button and the stop icon. Returns the box's answer.
  int Show(HWND owner) const;

 private:
  std::optional<std::wstring> m_where;
  std::optional<std::wstring> m_what;
};

class CWin32Exception : public CException {
 public:
  // The message is the system's text for the code.
  CWin32Exception(const wchar_t* where, DWORD errorCode);
  ~CWin32Exception() override = default;

  DWORD GetErrorCode() const { return m_errorCode; }

 private:
  DWORD m_errorCode;
};

// The system's text for an error code. When the system has no text for the
// code, the text of the failed look-up's own code; when it has none for that
// either, a fixed text, so the look-up always ends.
std::wstring FormatSystemMessage(DWORD errorCode);

}  // namespace Win32

/*
 * Moves an unreadable file aside and tells the user, in one message box, where it went or why it
 * could not be moved.
 */
#include "controller/UnreadableFile.h"

#include <cerrno>

#include "foundation/Exception.h"
#include "platform/KeepAside.h"
#include "platform/MessageBox.h"
#include "platform/Utf8.h"

bool CUnreadableFile::SetAside(HWND owner, const std::wstring& path) {
  std::string keptAs;
  const int error = Platform::KeepAside(Platform::WideToUtf8(path), keptAs);
  // ENOENT means nothing stood at the path, so no box appears.
  if (error == ENOENT) return false;
  std::wstring text = kCannotRead + path;
  if (error == 0) {
    text += kKeptAs + Platform::Utf8ToWide(keptAs) + L"\".";
  } else {
    // Any other error code becomes the system's message text.
    text += kNotKept + Win32::FormatSystemMessage(static_cast<DWORD>(error));
  }
  MessageBoxW(owner, text.c_str(), kCaption, MB_ICONEXCLAMATION);
  return true;
}

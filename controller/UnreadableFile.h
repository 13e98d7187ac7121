#pragma once
// A settings, workspace or catalog file that is there but could not be read
// at start is moved aside before anything writes a new one in its place, and
// the user is told which file it was and where it went.

#include <string>

#include "platform/WinTypes.h"

class CUnreadableFile {
 public:
  static constexpr const wchar_t* kCaption = L"Внимание!";
  static constexpr const wchar_t* kCannotRead = L"Не удалось прочитать файл \"";
  static constexpr const wchar_t* kKeptAs = L"\". Он сохранён как \"";
  static constexpr const wchar_t* kNotKept = L"\". Сохранить его под другим именем не удалось: ";

  // Call after a load of `path` failed. Nothing at `path` is a first start,
  // not a fault: nothing is moved or shown. Otherwise one box names the file.
  // Returns true when something stood there.
  static bool SetAside(HWND owner, const std::wstring& path);
};

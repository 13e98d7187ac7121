#pragma once
// The one way any layer shows a message box. The application installs real
// dialogs, tests install scripted answers; with nothing installed the box is
// written to standard error and answered with its default button.

#include <string>

#include "platform/WinTypes.h"

// Buttons, icons and default button of the style, as on the original platform.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace Platform {

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                   UINT style) = 0;
};

// Installs the service every box goes through and returns the previous one;
// null restores the default. The caller keeps ownership.
IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes);

// The answer the default button gives for a style.
int DefaultAnswer(UINT style);

}  // namespace Platform

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

/*
 * Implements the window service by casting each handle back to its wxWindow and calling the
 * matching wx method; every handle passed in must be a live wx window.
 */
#include "platform/wx/WxWindows.h"

namespace Platform {

void CWxWindows::Show(HWND window, bool show) { FromHwnd(window)->Show(show); }

bool CWxWindows::IsVisible(HWND window) { return FromHwnd(window)->IsShown(); }

void CWxWindows::Focus(HWND window) { FromHwnd(window)->SetFocus(); }

void CWxWindows::Destroy(HWND window) { FromHwnd(window)->Destroy(); }

// wx gives only a size, so the client rectangle always starts at 0,0; a 300 by 200 client area
// becomes {0, 0, 300, 200}.
RECT CWxWindows::GetClientRect(HWND window) {
  const wxSize size = FromHwnd(window)->GetClientSize();
  return RECT{0, 0, size.GetWidth(), size.GetHeight()};
}

}  // namespace Platform

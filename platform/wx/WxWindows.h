#pragma once
// Window handles of the user interface are wx windows: the handle is the
// wxWindow pointer. The window service over them, which the user interface
// installs at start-up.

#include <wx/window.h>

#include "platform/Window.h"

namespace Platform {

inline HWND ToHwnd(wxWindow* window) { return static_cast<HWND>(window); }
inline wxWindow* FromHwnd(HWND window) { return static_cast<wxWindow*>(window); }

class CWxWindows : public IWindows {
 public:
  void Show(HWND window, bool show) override;
  bool IsVisible(HWND window) override;
  void Focus(HWND window) override;
  // Top-level windows go through wx's delayed destruction; children at once.
  void Destroy(HWND window) override;
  RECT GetClientRect(HWND window) override;
};

}  // namespace Platform

#pragma once
// The few window operations the layers under the widgets need (show, hide,
// focus, destroy, client rectangle), over a replaceable service: the user interface
// installs the real windows, tests install fakes. With nothing installed a
// window handle is inert: nothing is shown and every rectangle is empty.

#include "platform/WinTypes.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

namespace Platform {

class IWindows {
 public:
  virtual ~IWindows() = default;
  virtual void Show(HWND window, bool show) = 0;
  virtual bool IsVisible(HWND window) = 0;
  virtual void Focus(HWND window) = 0;
  virtual void Destroy(HWND window) = 0;
  virtual RECT GetClientRect(HWND window) = 0;
};

// Installs the service and returns the previous one; null restores the inert
// default. The caller keeps ownership.
IWindows* SetWindows(IWindows* windows);

}  // namespace Platform

void ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);
// The keys go to the window (or to the control inside it that takes them).
void SetFocus(HWND window);
void DestroyWindow(HWND window);
void GetClientRect(HWND window, RECT* rect);

/*
 * Routes the window calls to the installed IWindows service through an atomic pointer, falling
 * back to an implementation that does nothing. Each free function leaves the service alone when
 * the handle is null.
 */
#include "platform/Window.h"

#include <atomic>

namespace Platform {
namespace {

// The fallback shows nothing, reports every window hidden and every client rectangle empty.
class CInertWindows : public IWindows {
 public:
  void Show(HWND, bool) override {}
  bool IsVisible(HWND) override { return false; }
  void Focus(HWND) override {}
  void Destroy(HWND) override {}
  RECT GetClientRect(HWND) override { return {}; }
};

CInertWindows g_inert;
std::atomic<IWindows*> g_windows{nullptr};

IWindows& Windows() {
  IWindows* windows = g_windows.load();
  return windows != nullptr ? *windows : g_inert;
}

}  // namespace

IWindows* SetWindows(IWindows* windows) { return g_windows.exchange(windows); }

}  // namespace Platform

void ShowWindow(HWND window, int command) {
  // Every command other than SW_HIDE counts as a show.
  if (window != nullptr) Platform::Windows().Show(window, command != SW_HIDE);
}

bool IsWindowVisible(HWND window) {
  return window != nullptr && Platform::Windows().IsVisible(window);
}

void SetFocus(HWND window) {
  if (window != nullptr) Platform::Windows().Focus(window);
}

void DestroyWindow(HWND window) {
  if (window != nullptr) Platform::Windows().Destroy(window);
}

void GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr) return;
  *rect = window != nullptr ? Platform::Windows().GetClientRect(window) : RECT{};
}

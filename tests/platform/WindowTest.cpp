/*
 * Tests that the window functions forward to the IWindows service installed by SetWindows.
 * SetWindows returns the previous service so it can be restored. Once the earlier service is back,
 * the calls no longer reach the recorder.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace {

// Records the window each call was given, so the test reads back what the service was asked.
class CRecordingWindows : public Platform::IWindows {
 public:
  // Hiding clears shown, so IsVisible then answers false.
  void Show(HWND window, bool show) override { shown = show ? window : nullptr; }
  bool IsVisible(HWND window) override { return window == shown; }
  void Focus(HWND window) override { focused = window; }
  void Destroy(HWND window) override { destroyed = window; }
  RECT GetClientRect(HWND) override { return RECT{0, 0, 240, 320}; }
  HWND shown = nullptr;
  HWND destroyed = nullptr;
  HWND focused = nullptr;
};

}  // namespace

TEST(Window, InstalledServiceAnswersUntilRemovedThenHandlesAreInert) {
  int window = 0;
  RECT rect{1, 2, 3, 4};
  {
    CRecordingWindows windows;
    Platform::IWindows* previous = Platform::SetWindows(&windows);
    ShowWindow(&window, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(&window));
    ShowWindow(&window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(&window));
    SetFocus(&window);
    EXPECT_EQ(windows.focused, &window);
    DestroyWindow(&window);
    EXPECT_EQ(windows.destroyed, &window);
    GetClientRect(&window, &rect);
    EXPECT_EQ(rect.right, 240);
    GetClientRect(nullptr, &rect);  // no window: an empty rectangle, the service is not asked
    EXPECT_EQ(rect.right, 0);
    // Restored before the recorder goes out of scope.
    Platform::SetWindows(previous);
  }
  ShowWindow(&window, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(&window));
  // The rectangle is refilled so that a zero shows GetClientRect wrote it.
  rect = RECT{1, 2, 3, 4};
  GetClientRect(&window, &rect);
  EXPECT_EQ(rect.bottom, 0);
}

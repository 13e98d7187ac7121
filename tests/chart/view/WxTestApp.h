#pragma once
// Widget tests under a running wx application (see WxTestMain.cpp).

#include <chrono>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "tests/support/DisplayRequired.h"

namespace KvTest {

bool WxAppRunning();

// Pumps events until the condition holds or the time-out passes.
inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Pumped at least once, so that a thread held off the processor past a short
  // deadline still sees what was pending.
  while (!condition()) {
    wxYield();
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Destroys a top-level window and pumps until every top-level window is gone.
inline void DestroyAndPump(wxTopLevelWindow* window) {
  window->Destroy();
  PumpUntil([] { return wxTopLevelWindows.IsEmpty(); });
}

}  // namespace KvTest

#define KV_REQUIRE_WX() \
  if (!KvTest::WxAppRunning()) GTEST_SKIP() << KvTest::kNoDisplay

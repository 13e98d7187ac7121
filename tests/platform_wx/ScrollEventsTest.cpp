/*
 * Tests ScrollCodeOf, which maps wx scroll event types to scroll-bar codes. A thumb release gives
 * SB_THUMBPOSITION. The changed event and an unrelated type such as a button give SB_ENDSCROLL.
 */
#include "platform/wx/ScrollEvents.h"

#include <gtest/gtest.h>

#include "platform/ScrollCodes.h"

struct ScrollCase { wxEventType type; int code; };

TEST(ScrollEvents, EachRequestGetsItsCodeAndTheRestEndTheScroll) {
  const ScrollCase cases[] = {
      {wxEVT_SCROLL_TOP, SB_TOP},           {wxEVT_SCROLL_BOTTOM, SB_BOTTOM},
      {wxEVT_SCROLL_LINEUP, SB_LINEUP},     {wxEVT_SCROLL_LINEDOWN, SB_LINEDOWN},
      {wxEVT_SCROLL_PAGEUP, SB_PAGEUP},     {wxEVT_SCROLL_PAGEDOWN, SB_PAGEDOWN},
      {wxEVT_SCROLL_THUMBTRACK, SB_THUMBTRACK}, {wxEVT_SCROLL_THUMBRELEASE, SB_THUMBPOSITION},
      {wxEVT_SCROLL_CHANGED, SB_ENDSCROLL}, {wxEVT_BUTTON, SB_ENDSCROLL},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::ScrollCodeOf(c.type), c.code) << c.type;
}

/*
 * Tests that GetDisplayArea gives a non-empty area within the first display until SetDisplayArea
 * installs a rectangle. That rectangle is returned for any window or none.
 */
#include "platform/wx/DisplayArea.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "tests/support/wx/WxTestSupport.h"

TEST(DisplayArea, TheRealDisplayUntilAStandInAndBackAfterIt) {
  const wxRect real = Platform::GetDisplayArea(nullptr);
  EXPECT_FALSE(real.IsEmpty());
  EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(real));

  auto* frame = new wxFrame(nullptr, wxID_ANY, "area");
  Platform::SetDisplayArea(wxRect(0, 0, 480, 640));
  EXPECT_EQ(Platform::GetDisplayArea(nullptr), wxRect(0, 0, 480, 640));
  EXPECT_EQ(Platform::GetDisplayArea(frame), wxRect(0, 0, 480, 640));
  // An empty rectangle removes the set area, and the real one returns.
  Platform::SetDisplayArea(wxRect());
  EXPECT_EQ(Platform::GetDisplayArea(frame), real);
  KvTest::DestroyAllTopLevels();
}

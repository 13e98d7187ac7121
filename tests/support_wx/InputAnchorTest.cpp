// Simulated input while the program under test has no window left, as when
// the terminal has closed and a walk taps on before it starts again: with
// the anchor, nothing of GTK's on the standard error (the main fails the
// test for any such line).

#include "tests/support/wx/InputAnchor.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "tests/support/wx/WxTestSupport.h"

TEST(InputAnchor, KeepsSimulatedInputQuietWhenNoWindowIsLeft) {
  KvTest::DestroyAllTopLevels();
  ASSERT_TRUE(wxTopLevelWindows.empty());
  KvTest::CInputAnchor anchor;
  wxUIActionSimulator input;
  input.MouseMove(wxPoint(5, 5));
  input.MouseClick();
  input.Char(WXK_DOWN);
}

#include "app/forms/LandscapeScroll.h"

#include <gtest/gtest.h>

TEST(LandscapeScroll, TurnsOnInLandscapeAndMovesTheFormBackInPortrait) {
  CLandscapeScroll scroll;
  EXPECT_EQ(scroll.OnOrientation(false), 0);
  EXPECT_FALSE(scroll.IsOn());
  EXPECT_EQ(scroll.OnOrientation(true), 0);
  EXPECT_TRUE(scroll.IsOn());
  EXPECT_EQ(scroll.OnVScroll(SB_BOTTOM, 0, 120), -120);
  EXPECT_EQ(scroll.GetPosition(), 100);
  EXPECT_EQ(scroll.OnOrientation(true), 0);  // still landscape: nothing changes
  EXPECT_EQ(scroll.GetOffset(), 120);
  EXPECT_EQ(scroll.OnOrientation(false), 120);
  EXPECT_FALSE(scroll.IsOn());
  EXPECT_EQ(scroll.GetPosition(), 0);
  EXPECT_EQ(scroll.GetOffset(), 0);
}

TEST(LandscapeScroll, IgnoresScrollingWhileOff) {
  CLandscapeScroll scroll;
  EXPECT_EQ(scroll.OnVScroll(SB_BOTTOM, 0, 120), 0);
  EXPECT_EQ(scroll.GetPosition(), 0);
}

// The form moves by its share of the part that does not fit: at the bottom
// (position 100) by all of it, whatever its height, not by a fixed 80 pixels.
struct StepCase { int code; int thumb; int position; int offset; };
const StepCase kSteps[] = {
    {SB_LINEDOWN, 0, 1, 2},   {SB_PAGEDOWN, 0, 26, 52}, {SB_THUMBTRACK, 60, 60, 120},
    {SB_LINEUP, 0, 59, 118},  {SB_PAGEUP, 0, 34, 68},   {SB_THUMBPOSITION, 90, 34, 68},
    {SB_ENDSCROLL, 0, 34, 68}, {SB_BOTTOM, 0, 100, 200}, {SB_LINEDOWN, 0, 100, 200},
    {SB_TOP, 0, 0, 0},        {SB_PAGEUP, 0, 0, 0},     {SB_THUMBTRACK, 150, 100, 200},
};

TEST(LandscapeScroll, StepsStayWithinTheRangeAndMoveByTheOverflowShare) {
  CLandscapeScroll scroll;
  scroll.OnOrientation(true);
  const int overflow = 200;
  for (const auto& c : kSteps) {
    const int before = scroll.GetOffset();
    const int moved = scroll.OnVScroll(c.code, c.thumb, overflow);
    EXPECT_EQ(scroll.GetPosition(), c.position) << c.code;
    EXPECT_EQ(scroll.GetOffset(), c.offset) << c.code;
    EXPECT_EQ(moved, before - c.offset) << c.code;
  }
}

TEST(LandscapeScroll, PageOfZeroStillMovesByOne) {
  CLandscapeScroll scroll;
  scroll.SetPage(0);
  scroll.OnOrientation(true);
  scroll.OnVScroll(SB_PAGEDOWN, 0, 100);
  EXPECT_EQ(scroll.GetPosition(), 1);
}

TEST(LandscapeScroll, ANewOverflowKeepsThePosition) {
  CLandscapeScroll scroll;
  scroll.OnOrientation(true);
  scroll.OnVScroll(SB_THUMBTRACK, 50, 100);
  EXPECT_EQ(scroll.OnOverflowChange(300), 50 - 150);
  EXPECT_EQ(scroll.GetOffset(), 150);
  EXPECT_EQ(scroll.OnOverflowChange(0), 150);  // everything fits: back in place
}

// A control that gets the focus is scrolled just into view: from above or
// below, the form moves no further than it must; of one taller than the view,
// its top shows. With 700 pixels over 100 positions the offsets come in steps
// of 7, and a step that would cut the top keeps the top instead.
struct ShowCase { int overflow; int from; int top; int bottom; int position; int offset; };
const ShowCase kShows[] = {
    {200, 0, 10, 50, 0, 0},        // in view already
    {200, 0, 150, 181, 41, 82},    // below: its bottom at the view's
    {200, 50, 61, 80, 30, 60},     // above: its top at the view's
    {200, 50, 100, 200, 50, 100},  // exactly the view
    {200, 0, 120, 260, 60, 120},   // taller than the view: its top
    {200, 0, 280, 300, 100, 200},  // the form's last row
    {700, 0, 100, 198, 14, 98},
    {700, 0, 100, 199, 14, 98},
};

TEST(LandscapeScroll, ShowMovesJustEnoughForTheRowsToShow) {
  const int height = 100;
  for (const auto& c : kShows) {
    CLandscapeScroll scroll;
    scroll.OnOrientation(true);
    scroll.OnVScroll(SB_THUMBTRACK, c.from, c.overflow);
    const int before = scroll.GetOffset();
    const int moved = scroll.Show(c.top, c.bottom, height, c.overflow);
    EXPECT_EQ(scroll.GetPosition(), c.position) << c.top << ".." << c.bottom;
    EXPECT_EQ(scroll.GetOffset(), c.offset) << c.top << ".." << c.bottom;
    EXPECT_EQ(moved, before - c.offset) << c.top << ".." << c.bottom;
  }
}

TEST(LandscapeScroll, ShowLeavesAFormThatDoesNotScroll) {
  CLandscapeScroll off;
  EXPECT_EQ(off.Show(150, 180, 100, 200), 0);
  EXPECT_EQ(off.GetOffset(), 0);
  CLandscapeScroll fits;
  fits.OnOrientation(true);
  EXPECT_EQ(fits.Show(150, 180, 100, 0), 0);
  EXPECT_EQ(fits.GetPosition(), 0);
}

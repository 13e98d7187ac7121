#include "app/forms/ScreenFit.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

struct FrameCase {
  RECT area;
  const char* frame;
};
const FrameCase kFrames[] = {
    {{0, 0, 480, 640}, "0,0 480x640"},          // a handheld: all of it
    {{0, 0, 240, 320}, "0,0 240x320"},          // the smallest handheld
    {{0, 0, 640, 480}, "0,0 640x480"},          // landscape handheld
    {{0, 0, 1024, 768}, "0,0 1024x768"},        // just the readable size
    {{0, 0, 1280, 800}, "128,16 1024x768"},     // a laptop: readable, in the middle
    {{0, 27, 1920, 1080}, "448,169 1024x768"},  // under a desktop's top panel
    {{1920, 0, 3200, 1024}, "2048,128 1024x768"},  // a second display to the right
};

TEST(ScreenFit, TheFrameFillsAHandheldAndTakesAReadableMiddleOfADesktop) {
  for (const auto& c : kFrames) EXPECT_EQ(Text(ScreenFit::FrameRect(c.area)), c.frame) << Text(c.area);
}

struct DialogCase {
  RECT area;
  CFitSize best;
  RECT owner;
  const char* dialog;
};
const DialogCase kDialogs[] = {
    // Fits: its best size, centred over the owner.
    {{0, 0, 1280, 800}, {300, 200}, {128, 16, 1152, 784}, "490,300 300x200"},
    // No owner: centred in the area.
    {{0, 0, 1280, 800}, {300, 200}, {0, 0, 0, 0}, "490,300 300x200"},
    // Taller and wider than a handheld: cut to the area, at its corner.
    {{0, 0, 480, 640}, {560, 900}, {0, 0, 480, 640}, "0,0 480x640"},
    // Over an owner near the edge: moved back inside the area.
    {{0, 0, 1280, 800}, {400, 300}, {1100, 600, 1400, 900}, "880,500 400x300"},
    {{0, 0, 1280, 800}, {400, 300}, {-300, -200, 100, 100}, "0,0 400x300"},
    // An area that does not start at the origin.
    {{100, 50, 580, 690}, {200, 700}, {100, 50, 580, 690}, "240,50 200x640"},
};

TEST(ScreenFit, ADialogTakesItsBestSizeInsideTheArea) {
  for (const auto& c : kDialogs)
    EXPECT_EQ(Text(ScreenFit::DialogRect(c.area, c.best, c.owner)), c.dialog)
        << Text(c.area) << " best " << c.best.width << "x" << c.best.height;
}

struct WidthCase {
  int available;
  int natural;
  int width;
};
const WidthCase kWidths[] = {
    {480, 300, 375},   // a wide window: a quarter more, no more
    {1024, 300, 375},
    {360, 300, 360},   // narrower than that: all of it
    {300, 300, 300},
    {240, 300, 240},   // narrower than the form: what there is
    {0, 300, 0},
};

TEST(ScreenFit, AFormStretchesToAQuarterMoreThanItNeeds) {
  for (const auto& c : kWidths)
    EXPECT_EQ(ScreenFit::FormWidth(c.available, c.natural), c.width) << c.available << " " << c.natural;
}

struct SharedCase {
  std::vector<int> wanted;
  int room;
  std::vector<int> widths;
};
const SharedCase kShared[] = {
    {{86, 50, 96, 48}, 400, {86, 50, 96, 48}},  // room for all: each whole
    {{86, 50, 96, 48}, 280, {86, 50, 96, 48}},  // just room
    {{86, 50, 96, 48}, 200, {51, 50, 51, 48}},  // the two long ones cut alike, the short ones whole
    {{86, 50, 96, 48}, 150, {37, 37, 37, 37}},  // every one cut
    {{86, 50, 96, 48}, 0, {0, 0, 0, 0}},
    {{86, 50, 96, 48}, -20, {0, 0, 0, 0}},      // less than none: nothing
    {{}, 100, {}},
};

TEST(ScreenFit, TextsSideBySideCutTheLongestFirst) {
  for (const auto& c : kShared) {
    const std::vector<int> widths = ScreenFit::SharedWidths(c.wanted, c.room);
    EXPECT_EQ(widths, c.widths) << "room " << c.room;
    int total = 0;
    for (int width : widths) total += width;
    EXPECT_LE(total, std::max(c.room, 0)) << "room " << c.room;
  }
}

}  // namespace

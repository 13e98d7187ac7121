#pragma once
// Where the frame and the dialogs go on a display, as rules of the display's
// usable area and the window's best size: a window never reaches past the
// area, and a form laid out for a narrow screen does not sprawl on a wide one.

#include <vector>

#include "platform/WinTypes.h"

struct CFitSize {
  int width;
  int height;
};

namespace ScreenFit {

// The frame: the whole area of a handheld-size display, as the handheld's
// frame fills its screen; on a larger one a readable size in its middle.
RECT FrameRect(const RECT& area);

// A dialog: its best size, cut to the area, centred over its owner (over the
// area when there is none) and moved inside the area.
RECT DialogRect(const RECT& area, CFitSize best, const RECT& owner);

// The width a form takes of the width it is given: all of it up to a quarter
// more than the form needs, so that its fields and keys keep sensible sizes
// on a wide window; never less than it needs while there is room.
int FormWidth(int available, int natural);

// The widths texts side by side (a sheet's tabs) may take of `room`: each its
// own when all fit; else the longest are cut to one limit and the shorter
// stay whole, so that no text is cut more than it must be.
std::vector<int> SharedWidths(const std::vector<int>& wanted, int room);

}  // namespace ScreenFit

#pragma once
// The screen's orientation as the settings chose it. A desktop display is
// not turned: the choice is only kept (for the run), and whether a form is
// laid out for landscape follows its window's shape.

// 0, 90, 180 or 270 degrees; 0 at start.
int GetDisplayOrientation();
void SetDisplayOrientation(int degrees);

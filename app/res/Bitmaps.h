#pragma once
// The program's own bitmaps, drawn as XPM images in app/res/bitmaps.

using XpmData = const char* const*;

// Bitmaps by id: the caption bar's buttons 217-224, the chart's zoom
// buttons 226-231 and icon 128. Null for an id that has none.
XpmData ResourceBitmap(int id);
// The image of a toolbar button by toolbar (128 or 212) and command; null
// for a button that has none.
XpmData ToolbarBitmap(int toolbarId, int command);

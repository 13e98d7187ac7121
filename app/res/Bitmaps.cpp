/*
 * Maps numeric ids to the XPM images compiled into the program. Three fixed tables each pair an id
 * with an image array: one holds the caption-bar, chart and icon bitmaps, and the other two each
 * hold one toolbar. ResourceBitmap searches the first table. ToolbarBitmap first picks a table by
 * toolbar id, then searches it by command. Each lookup is a linear scan that returns null when
 * nothing matches, so callers must allow for a missing image.
 */
#include "app/res/Bitmaps.h"

#include <cstddef>

#include "app/res/Resource.h"

// The images are C arrays of their own; they are only read through the tables below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#include "app/res/bitmaps/caption_217.xpm"
#include "app/res/bitmaps/caption_218.xpm"
#include "app/res/bitmaps/caption_219.xpm"
#include "app/res/bitmaps/caption_220.xpm"
#include "app/res/bitmaps/caption_221.xpm"
#include "app/res/bitmaps/caption_222.xpm"
#include "app/res/bitmaps/caption_223.xpm"
#include "app/res/bitmaps/caption_224.xpm"
#include "app/res/bitmaps/chart_226.xpm"
#include "app/res/bitmaps/chart_227.xpm"
#include "app/res/bitmaps/chart_228.xpm"
#include "app/res/bitmaps/chart_229.xpm"
#include "app/res/bitmaps/chart_230.xpm"
#include "app/res/bitmaps/chart_231.xpm"
#include "app/res/bitmaps/icon_128.xpm"
#include "app/res/bitmaps/toolbar_32772.xpm"
#include "app/res/bitmaps/toolbar_32773.xpm"
#include "app/res/bitmaps/toolbar_32774.xpm"
#include "app/res/bitmaps/toolbar_32775.xpm"
#include "app/res/bitmaps/toolbar_32776.xpm"
#include "app/res/bitmaps/toolbar_32782.xpm"
#include "app/res/bitmaps/toolbar_32788.xpm"
#include "app/res/bitmaps/toolbar_32798.xpm"
#include "app/res/bitmaps/toolbar_59410.xpm"
#pragma GCC diagnostic pop

namespace {

// Holds the id and a pointer to the array that the XPM header defines.
struct BitmapEntry { int id; XpmData xpm; };

// No entry has id 225, so ResourceBitmap(225) returns null.
const BitmapEntry kBitmaps[] = {
    {217, caption_217_xpm}, {218, caption_218_xpm}, {219, caption_219_xpm}, {220, caption_220_xpm},
    {221, caption_221_xpm}, {222, caption_222_xpm}, {223, caption_223_xpm}, {224, caption_224_xpm},
    {226, chart_226_xpm},   {227, chart_227_xpm},   {228, chart_228_xpm},   {229, chart_229_xpm},
    {230, chart_230_xpm},   {231, chart_231_xpm},   {IDI_MAINFRAME, icon_128_xpm},
};

const BitmapEntry kMainToolbar[] = {
    {ID_FILE_CONNECT, toolbar_32772_xpm}, {ID_NEW_ORDER, toolbar_32788_xpm},
    {ID_PORTFOLIO, toolbar_32782_xpm},    {ID_TOOLBAR_UNUSED, toolbar_32798_xpm},
};

const BitmapEntry kFileOpenToolbar[] = {
    {ID_FILEOPEN_OK, toolbar_32775_xpm},      {ID_FILEOPEN_CANCEL, toolbar_32776_xpm},
    {ID_FILEOPEN_BOTH, toolbar_32773_xpm},    {ID_FILEOPEN_FOLDERS, toolbar_32774_xpm},
    {ID_FILEOPEN_FILES, toolbar_59410_xpm},
};

// Takes the array by reference so that N is deduced and tables of any length share one function;
// the first matching entry wins.
template <std::size_t N>
XpmData Find(const BitmapEntry (&table)[N], int id) {
  for (const auto& entry : table)
    if (entry.id == id) return entry.xpm;
  return nullptr;
}

}  // namespace

XpmData ResourceBitmap(int id) { return Find(kBitmaps, id); }

// Example: ToolbarBitmap(212, ID_FILEOPEN_FILES) scans kFileOpenToolbar and returns
// toolbar_59410_xpm. The separator 0 that ToolbarButtons(212) lists matches no entry and yields
// null, as does any toolbar id other than 128 or 212.
XpmData ToolbarBitmap(int toolbarId, int command) {
  if (toolbarId == IDR_MAINFRAME) return Find(kMainToolbar, command);
  if (toolbarId == IDR_FILEOPEN_TOOLBAR) return Find(kFileOpenToolbar, command);
  return nullptr;
}

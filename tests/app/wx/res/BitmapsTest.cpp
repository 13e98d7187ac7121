/*
 * Loads bitmaps 217 to 224 and the image of each nonzero command on the two toolbars, and checks
 * that every one is 16 wide and at least 15 high and that the main icon is 32x32. It then draws
 * them all onto one sheet at four times their size, shows the sheet in a frame and saves a
 * screenshot of it.
 */
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include "app/res/Bitmaps.h"
#include "app/res/Menus.h"
#include "app/res/Resource.h"
#include "tests/support/wx/WxTestSupport.h"

// Every image parses at its size; a sheet of them all, four times enlarged,
// is saved for a person to look at.
TEST(Bitmaps, EveryImageLoadsAtItsSize) {
  std::vector<wxBitmap> bitmaps;
  for (int id = 217; id <= 224; ++id) bitmaps.emplace_back(ResourceBitmap(id));
  for (int toolbar : {IDR_MAINFRAME, IDR_FILEOPEN_TOOLBAR})
    for (int command : ToolbarButtons(toolbar))
      if (command != 0) bitmaps.emplace_back(ToolbarBitmap(toolbar, command));
  for (const wxBitmap& bitmap : bitmaps) {
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 16);
    EXPECT_GE(bitmap.GetHeight(), 15);
  }
  const wxBitmap icon(ResourceBitmap(IDI_MAINFRAME));
  ASSERT_TRUE(icon.IsOk());
  EXPECT_EQ(icon.GetSize(), wxSize(32, 32));

  constexpr int kScale = 4;
  // Each image gets an 18-unit column, 16 wide plus a gap, scaled by kScale; ten images make a
  // sheet 10 * 18 * 4 = 720 pixels wide.
  wxBitmap sheet(static_cast<int>(bitmaps.size()) * 18 * kScale, 36 * kScale);
  {
    // The DC lives in its own scope so it lets go of the sheet before the sheet is given to the
    // static bitmap.
    wxMemoryDC dc(sheet);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetUserScale(kScale, kScale);
    for (size_t i = 0; i < bitmaps.size(); ++i) dc.DrawBitmap(bitmaps[i], static_cast<int>(i) * 18, 0, true);
    dc.DrawBitmap(icon, 0, 18, true);
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bitmaps");
  new wxStaticBitmap(frame, wxID_ANY, sheet);
  frame->SetClientSize(sheet.GetSize());
  frame->Show();
  KvTest::SaveScreenshot(frame, "bitmaps");
  KvTest::DestroyAllTopLevels();
}

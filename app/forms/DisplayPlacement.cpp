/*
 * Converts between wx rectangles and RECT values so that ScreenFit's rules can size a frame to its
 * display's usable area and place a dialog over its owner. Dialog placement works in outer sizes:
 * it adds the window's decorations to the wanted client size, then reports whether the placed
 * rectangle came out smaller. SizerLeastWith measures a sizer with one part's minimum size swapped
 * in for a moment and restored afterwards.
 */
#include "app/forms/DisplayPlacement.h"

#include <wx/sizer.h>

#include "app/forms/ScreenFit.h"
#include "platform/wx/DisplayArea.h"

namespace {

// RECT's right and bottom lie one past the last pixel, while wxRect's GetRight is the last one: x
// 10 with width 5 gives GetRight 14 and right 15, and FromRect turns that back into width 15 - 10
// = 5.
RECT ToRect(const wxRect& rect) { return RECT{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1}; }

wxRect FromRect(const RECT& rect) {
  return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

void PlaceFrameOnDisplay(wxTopLevelWindow& frame) {
  const wxRect area = Platform::GetDisplayArea(&frame);
  frame.SetSize(FromRect(ScreenFit::FrameRect(ToRect(area))));
}

bool PlaceDialogOnDisplay(wxTopLevelWindow& dialog, const wxSize& bestClient) {
  // The owner's display is used, and its screen rectangle is passed only while it is shown;
  // otherwise an empty RECT goes to ScreenFit.
  wxWindow* owner = dialog.GetParent() != nullptr ? wxGetTopLevelParent(dialog.GetParent()) : nullptr;
  const wxRect area = Platform::GetDisplayArea(owner != nullptr ? owner : &dialog);
  // What the window adds around its client area (a title bar under a window manager).
  const wxSize frame = dialog.GetSize() - dialog.GetClientSize();
  const wxSize best = bestClient + frame;
  const RECT ownerRect = owner != nullptr && owner->IsShown() ? ToRect(owner->GetScreenRect()) : RECT{};
  const RECT placed = ScreenFit::DialogRect(ToRect(area), CFitSize{best.x, best.y}, ownerRect);
  dialog.SetSize(FromRect(placed));
  // True when either side was cut: a best of 400x900 placed at 400x700 returns true.
  return placed.right - placed.left < best.x || placed.bottom - placed.top < best.y;
}

wxSize SizerLeastWith(wxWindow& window, wxWindow& part, const wxSize& partLeast) {
  const wxSize kept = part.GetMinSize();
  part.SetMinSize(partLeast);
  // The window must have a sizer here; KeepDialogAboveLeast checks for one before calling.
  const wxSize least = window.GetSizer()->GetMinSize();
  part.SetMinSize(kept);
  return least;
}

void KeepDialogAboveLeast(wxTopLevelWindow& dialog, wxWindow& yielding, const wxSize& yieldingLeast) {
  if (dialog.GetSizer() == nullptr) return;
  dialog.SetMinClientSize(SizerLeastWith(dialog, yielding, yieldingLeast));
}

/*
 * Returns the client area of the window's display, or of display 0, unless a non-empty rectangle
 * set through SetDisplayArea stands in for it.
 */
#include "platform/wx/DisplayArea.h"

#include <wx/display.h>

namespace Platform {
namespace {

wxRect g_standIn;

}  // namespace

wxRect GetDisplayArea(const wxWindow* window) {
  if (!g_standIn.IsEmpty()) return g_standIn;
  int index = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  if (index == wxNOT_FOUND) index = 0;
  return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

void SetDisplayArea(const wxRect& area) { g_standIn = area; }

}  // namespace Platform

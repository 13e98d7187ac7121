/*
 * Maps each wx scroll event type to the scroll-bar code of the same request. Thumb release becomes
 * SB_THUMBPOSITION, and every type not listed, such as wxEVT_SCROLL_CHANGED, becomes SB_ENDSCROLL.
 */
#include "platform/wx/ScrollEvents.h"

#include "platform/ScrollCodes.h"

namespace Platform {

int ScrollCodeOf(wxEventType type) {
  if (type == wxEVT_SCROLL_TOP) return SB_TOP;
  if (type == wxEVT_SCROLL_BOTTOM) return SB_BOTTOM;
  if (type == wxEVT_SCROLL_LINEUP) return SB_LINEUP;
  if (type == wxEVT_SCROLL_LINEDOWN) return SB_LINEDOWN;
  if (type == wxEVT_SCROLL_PAGEUP) return SB_PAGEUP;
  if (type == wxEVT_SCROLL_PAGEDOWN) return SB_PAGEDOWN;
  if (type == wxEVT_SCROLL_THUMBTRACK) return SB_THUMBTRACK;
  if (type == wxEVT_SCROLL_THUMBRELEASE) return SB_THUMBPOSITION;
  return SB_ENDSCROLL;
}

}  // namespace Platform

#pragma once
// A wx scroll event as the scroll code the platform's scroll bar would send.

#include <wx/event.h>

namespace Platform {

// SB_ENDSCROLL for an event that carries no request.
int ScrollCodeOf(wxEventType type);

}  // namespace Platform

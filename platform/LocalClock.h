#pragma once
// The current local date and time, as the original platform's GetLocalTime
// gives it.

#include "platform/SystemTime.h"

namespace Platform {

SYSTEMTIME GetLocalTime();

}  // namespace Platform

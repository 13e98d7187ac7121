#pragma once
// The two displays the windows must fit, a handheld's and a desktop's, and a
// stand-in that makes every window open on one of them while it lives.

#include <wx/gdicmn.h>

#include "platform/wx/DisplayArea.h"

namespace KvTest {

struct DisplayCase {
  const char* name;
  wxRect area;
};
inline const DisplayCase kDisplays[] = {{"480x640", wxRect(0, 0, 480, 640)},
                                        {"1280x800", wxRect(0, 0, 1280, 800)}};

class CStandInDisplay {
 public:
  explicit CStandInDisplay(const wxRect& area) { Platform::SetDisplayArea(area); }
  ~CStandInDisplay() { Platform::SetDisplayArea(wxRect()); }
  CStandInDisplay(const CStandInDisplay&) = delete;
  CStandInDisplay& operator=(const CStandInDisplay&) = delete;
};

}  // namespace KvTest

#pragma once
// A top-level window that is realized but never shown, kept while simulated
// input goes on. wx's simulated pointer scales its points by a realized
// top-level window's scale, and asks GTK about no window at all (a critical)
// once the program under test has closed its last one: a walk that taps on
// while the terminal closes and starts again keeps one of these.

#include <wx/frame.h>
#include <wx/weakref.h>

namespace KvTest {

class CInputAnchor {
 public:
  CInputAnchor();
  ~CInputAnchor();
  CInputAnchor(const CInputAnchor&) = delete;
  CInputAnchor& operator=(const CInputAnchor&) = delete;

 private:
  wxWeakRef<wxFrame> m_frame;
};

}  // namespace KvTest

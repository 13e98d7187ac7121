#pragma once
// GTK's popup windows (an open drop list's, a menu's) are toplevel windows of
// GTK's own, none of wx's: the tests find them through GTK.

#include <vector>

#include <wx/gdicmn.h>

namespace KvTest {

// Where on the screen each of GTK's popup windows now shown lies; tooltips
// are left out.
std::vector<wxRect> ShownPopups();

}  // namespace KvTest

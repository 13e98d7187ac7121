// The chart tests' own main, in place of gtest_main's (an object file's main
// wins over the archive's): the widget tests need a wx application around
// them. Without a display the application is not started and the widget
// tests skip; scripts/test runs them under Xvfb.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "tests/chart/view/WxTestApp.h"
#include "tests/support/DisplayRequired.h"

namespace {

bool g_wxStarted = false;

// The default handler opens a modal dialog, which would hang the run.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << function.utf8_str() << ": "
                                        << condition.utf8_str() << " " << message.utf8_str();
}

}  // namespace

// GTK, fontconfig and GLib keep allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\n"
         "leak:libgio-2.0\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\nleak:libatk\n"
         "leak:libatspi\nleak:libdbus\nleak:libgdk_pixbuf\nleak:libwx_gtk3u_core\nleak:libwx_baseu\n";
}

namespace KvTest {

bool WxAppRunning() { return g_wxStarted; }

}  // namespace KvTest

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (!GTEST_FLAG_GET(list_tests) && display != nullptr && *display != '\0') {
    wxSetAssertHandler(FailOnAssert);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (wxEntryStart(wxArgc, wxArgv)) {
      g_wxStarted = wxTheApp->CallOnInit();
      // Errors go to the test's output, not to a box nobody can close.
      delete wxLog::SetActiveTarget(new wxLogStderr);
      wxInitAllImageHandlers();
    }
  }
  if (!g_wxStarted && !GTEST_FLAG_GET(list_tests) && KvTest::DisplayRequired()) {
    std::fprintf(stderr, "%s\n", KvTest::kNoDisplay);
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  if (g_wxStarted) wxEntryCleanup();
  return result;
}

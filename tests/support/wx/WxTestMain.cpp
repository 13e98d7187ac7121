// The main of every test program that opens windows: wx starts as a GUI
// application on the display, and a wx assertion fails the running test
// instead of opening a dialog that nobody closes. Without a display the
// program's tests skip, or fail where KV_REQUIRE_DISPLAY asks for one.

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/wx/ModalDialogStack.h"
#include "tests/support/DisplayRequired.h"

// GTK, GLib, fontconfig and D-Bus keep caches for the life of the process and
// never free them; what the tests themselves leak is still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libcairo.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libatk-bridge-2.0.so\n";
}

// Under ThreadSanitizer: the threads GTK starts for itself (fonts, D-Bus)
// share the libraries' data under GLib's own locks, and the C library keeps
// its time zone under a lock of its own, neither of which the sanitizer can
// see; what the libraries do inside is not checked, our code still is.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libfontconfig.so.1\n"
         "called_from_lib:libpangoft2-1.0.so.0\n"
         "called_from_lib:libpango-1.0.so.0\n"
         "called_from_lib:libgio-2.0.so.0\n"
         "called_from_lib:libdbus-1.so.3\n"
         "called_from_lib:libglib-2.0.so.0\n"
         "race:tzset_internal\n";
}

namespace {

void FailTheTest(const wxString& file, int line, const wxString& function, const wxString& condition,
                 const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wx assertion in " << function.utf8_str().data() << ": " << condition.utf8_str().data()
      << " " << message.utf8_str().data();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests happens at build time, where there may be no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  // Scroll bars always shown, as the program shows them.
  setenv("GTK_OVERLAY_SCROLLING", "0", 0);
  wxSetAssertHandler(FailTheTest);
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    if (KvTest::DisplayRequired()) {
      std::fprintf(stderr, "%s\n", KvTest::kNoDisplay);
      return 1;
    }
    // Without a display none of the selected tests can run: they skip with the
    // reason, in GoogleTest's words, so that ctest counts them as skipped.
    std::printf("[  SKIPPED ] %s\n", KvTest::kNoDisplay);
    return 0;
  }
  wxTheApp->CallOnInit();
  // Errors go to the test's output, not to a box nobody can close.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxInitAllImageHandlers();
  int result = 0;
  {
    // As in the program: covered dialogs end when they are uncovered.
    Platform::CModalDialogStack modalDialogs;
    result = RUN_ALL_TESTS();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}

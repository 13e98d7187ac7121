// The main of every test program that opens windows: wx starts as a GUI
// application on the display, and a wx assertion fails the running test
// instead of opening a dialog that nobody closes, and so does a warning or
// critical from GTK or GLib. Without a display the program's tests skip, or
// fail where KV_REQUIRE_DISPLAY asks for one.

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/wx/ModalDialogStack.h"
#include "tests/support/DisplayRequired.h"
#include "tests/support/wx/LibraryWarnings.h"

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
  KvTest::FailTestsOnLibraryWarnings();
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
  if (KvTest::LibraryWarnedOutsideTests()) {
    std::fprintf(stderr, "GTK or GLib warned outside any test (above)\n");
    return 1;
  }
  return result;
}

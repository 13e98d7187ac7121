// The main of every test program that opens windows: wx starts as a GUI
// application on the display, and a wx assertion fails the running test
// instead of opening a dialog that nobody closes, and so does a line of the
// libraries under wx (LibraryWarnings.h), even one printed by what
// the test left for the event loop; one printed while no test runs fails the
// program. Without a display the program's tests skip, or fail where
// KV_REQUIRE_DISPLAY asks for one.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/wx/ModalDialogStack.h"
#include "tests/support/DisplayRequired.h"
#include "tests/support/wx/LibraryWarnings.h"
#include "tests/support/wx/StderrWatch.h"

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
  KvTest::CStderrWatch libraryLines(KvTest::StderrMarkers());
  KvTest::FailTestsOnLibraryWarnings(libraryLines);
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
  KvTest::SettleEachTestBeforeItIsJudged();
  int result = 0;
  {
    // As in the program: covered dialogs end when they are uncovered.
    Platform::CModalDialogStack modalDialogs;
    result = RUN_ALL_TESTS();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  const std::vector<std::string> outsideTests = KvTest::LibraryWarningsOutsideTests();
  if (!outsideTests.empty()) {
    std::fprintf(stderr, "A library warned while no test ran:\n");
    for (std::string warning : outsideTests) {
      for (std::size_t at = warning.find('\n'); at != std::string::npos; at = warning.find('\n', at + 1))
        warning.insert(at + 1, "  ");
      std::fprintf(stderr, "  %s\n", warning.c_str());
    }
    return 1;
  }
  return result;
}

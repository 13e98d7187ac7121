#pragma once
// What the libraries under wx print only where we misuse them fails the
// window tests, as scripts/toolkit-lines.txt lists it for the scripts too:
// GTK, GDK, GLib and Pango's log lines from a message up (GTK warns where a
// widget is given less room than its minimum: "size >= 0", "Negative content
// width"; Pango about the texts it is given), any library's warning, and the
// lines written straight to the standard error ("*** BUG *** In
// pixman_region32_init_rect: Invalid rectangle passed", where a window is
// drawn with a negative size). A line the list names as the machine's alone
// is left out.

#include <string>
#include <vector>

namespace KvTest {

class CStderrWatch;

// The texts that mark a library's line on the standard error, for the watch
// that finds them.
std::vector<std::string> StderrMarkers();
// From now on each such message fails the running test; one outside any test
// (while wx starts or ends, or between tests) is remembered. `stderrWatch`
// watches for StderrMarkers() and must outlive the tests. Call once, before
// wx starts.
void FailTestsOnLibraryWarnings(CStderrWatch& stderrWatch);
// Once wx runs: each test runs the events it left behind (calls deferred to
// the event loop, idle handlers, GTK's layout and painting) until they are
// quiet, before it is judged, so that what they print is charged to it and
// not to the next test, nor lost at the end of the program.
void SettleEachTestBeforeItIsJudged();
// Fails the running test with what pixman wrote since the last look, as the
// test's end would: a test of many steps looks after each, to name the step.
void FailOnStderrLinesSoFar();
// What the libraries printed while no test ran, up to now.
std::vector<std::string> LibraryWarningsOutsideTests();

}  // namespace KvTest

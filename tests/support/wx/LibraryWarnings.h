#pragma once
// Warnings and criticals from the libraries under wx (GTK, GDK, GLib) fail the
// window tests: GTK prints one where a widget is misused, most often given
// less room than its minimum ("size >= 0", "Negative content width").

namespace KvTest {

// From now on each such message fails the running test; one outside any test
// (while wx starts or ends) is remembered. Call once, before wx starts.
void FailTestsOnLibraryWarnings();
// Whether a library warned while no test ran.
bool LibraryWarnedOutsideTests();

}  // namespace KvTest

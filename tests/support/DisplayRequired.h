#pragma once
// Whether the window tests must have a display. scripts/test sets
// KV_REQUIRE_DISPLAY: there a display that cannot be had fails the run, so that
// a broken virtual display never passes as skipped tests; a plain ctest in a
// shell without one skips them.

namespace KvTest {

bool DisplayRequired();

inline constexpr char kNoDisplay[] = "wx could not start: no display (run under xvfb-run -a)";

}  // namespace KvTest

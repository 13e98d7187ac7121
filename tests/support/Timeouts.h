#pragma once
// Time-outs for tests of threads, which wait on events and never sleep.

#include "platform/WinTypes.h"

namespace KvTest {

// An outcome that must come comes well within this, even on a loaded machine.
constexpr DWORD kMustHappenMs = 5000;
// An outcome that must not come has not come by then.
constexpr DWORD kMustNotHappenMs = 100;
// A step that must end promptly (a window answering, a disconnect, an exit)
// and takes this long has hung: a sanitizer build on a machine busy with the
// whole suite, the fuzzers and the thread tests stays far below it.
constexpr DWORD kHungMs = 15000;

}  // namespace KvTest

#pragma once
// Time-outs for tests of threads, which wait on events and never sleep.

#include "platform/WinTypes.h"

namespace KvTest {

// An outcome that must come comes well within this, even on a loaded machine.
constexpr DWORD kMustHappenMs = 5000;
// An outcome that must not come has not come by then.
constexpr DWORD kMustNotHappenMs = 100;

}  // namespace KvTest

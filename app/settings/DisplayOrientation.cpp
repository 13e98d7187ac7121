/*
 * Keeps the orientation in one file-local integer; the setter stores any value unchecked.
 */
#include "app/settings/DisplayOrientation.h"

namespace {

// User-interface thread only.
int g_orientation = 0;

}  // namespace

int GetDisplayOrientation() { return g_orientation; }

void SetDisplayOrientation(int degrees) { g_orientation = degrees; }

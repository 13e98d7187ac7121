#pragma once
// The view kinds of the program: each view that is built registers its maker
// (and the instrument dialogs) here.

#include "app/ViewRegistry.h"

void RegisterTerminalViews(CViewRegistry& views);

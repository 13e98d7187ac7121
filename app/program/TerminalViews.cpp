#include "app/program/TerminalViews.h"

// No view kind is built yet: the workspace skips their nodes and their
// commands open nothing until their makers are added here.
void RegisterTerminalViews(CViewRegistry&, CAppController&) {}

#pragma once
// The view kinds of the program: each view that is built registers its maker
// (and the instrument dialogs) here, for example
//   views.Register(EViewKind::kTable, [&controller](COrderBookFeed*) { return MakeTableView(controller); });

#include "app/ViewRegistry.h"
#include "controller/AppController.h"

void RegisterTerminalViews(CViewRegistry& views, CAppController& controller);
